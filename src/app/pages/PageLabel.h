#pragma once
// Text and markup on a page's label cells. Markup is rich text with its links
// routed by element id; a lone <img> of a GIF resource plays as an animation
// (the busy indicator).
#include <vector>

#include "app/pages/PageMarkup.h"

class QLabel;

namespace PageLabel {

void ShowText(QLabel& label, const QString& text);
// Returns the links the markup holds.
std::vector<PageMarkup::Link> ShowMarkup(QLabel& label, const QString& markup);

}  // namespace PageLabel
