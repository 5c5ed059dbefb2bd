#pragma once

/** What the source-image wizard tells the row that opened it: two notifications
    without data (the second after a picture was chosen). */
class SelectSourceDelegate
{
public:
    virtual void sourceWizardChanged() {}
    virtual void sourcePictureChosen() {}
    virtual ~SelectSourceDelegate() = default;
};
