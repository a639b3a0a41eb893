// The Help menu: the product page, the support window and the user guide of
// the current model.
#include "app/AppTexts.h"
#include "app/CTechSupportDlg.h"
#include "app/CVantrelDlg.h"
#include "app/SupportContacts.h"
#include "app/UserGuides.h"
#include "ui/Services.h"

void CVantrelDlg::OnWwwSupport() {
    Shell().OpenUrl(ProductPageUrl());
}

void CVantrelDlg::OnEmailSupport() {
    CTechSupportDlg support(this);
    support.exec();
}

// A guide that is in none of the folders is not handed to the desktop at
// all: its opener would start in the background and fail unseen.
void CVantrelDlg::OnUsersGuide() {
    const QString file =
        UserGuideFile(BindingOf(CurrentModel().value_or(Model::Alder)), CurrentVariant());
    const QString path = FindUserGuide(file, guideFolders_);
    if (path.isEmpty() || !Shell().OpenFile(path))
        Messages().Show(this, AppText::kUsersGuideError, AppText::kErrorCaption, MsgButtons::Ok,
                        MsgIcon::None);
}
