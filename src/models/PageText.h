#pragma once
// A page write as plain text, for where no page renders it (the command
// line's poll): markup loses its tags and its character references are
// decoded; a text write is already what the page shows.
#include <string>
#include <string_view>

#include "models/PollOutcome.h"

// What a page shows for `markup`: tags dropped (a line break becomes a
// space), runs of white space one space as a page lays them out, entities
// decoded to UTF-8 ("&#176;" to "°", "&nbsp;" to a space, "&lt;" to "<").
// A control character a reference names is shown as U+FFFD; a reference
// that is not one is kept as written.
std::string PlainTextOfMarkup(std::string_view markup);

// The write's value as the page shows it.
std::string PlainPageText(const PageWrite& write);
