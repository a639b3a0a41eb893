#include "app/pages/CPageView.h"

#include <QVBoxLayout>

struct CPageView::Impl {
    int resource = 0;
};

CPageView::CPageView(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>()) {
    new QVBoxLayout(this);
}

CPageView::~CPageView() = default;

bool CPageView::LoadPage(int resource) {
    switch (resource) {
        case 128: case 154: case 155: case 4: case 176: case 162: case 166: case 165:
            d->resource = resource;
            return true;
        default:
            return false;
    }
}

int CPageView::CurrentPage() const { return d->resource; }
bool CPageView::HasElement(const QString&) const { return false; }
void CPageView::SetElementText(const QString&, const QString&) {}
void CPageView::SetElementMarkup(const QString&, const QString&) {}
QString CPageView::ElementMarkup(const QString&) const { return {}; }
QString CPageView::ElementText(const QString&) const { return {}; }
bool CPageView::IsElementVisible(const QString&) const { return false; }
void CPageView::ClickElement(const QString&) {}
void CPageView::SetChecked(const QString&, bool) {}
void CPageView::SelectOption(const QString&, int) {}
QWidget* CPageView::ElementWidget(const QString&) const { return nullptr; }
