#pragma once
// The about box: the banner, the dove, the version and links to the home page, the support address and
// the maker's page. Made for each showing; any key closes it.
#include <QDialog>
#include <functional>
#include <string>

class QLabel;

namespace murmex {

class TLinkLabel;
class TScreenRoom;
class TScrollBody;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 572;
    static constexpr int kClientHeight = 314;
    static constexpr int kLeftImageWidth = 177;

    // ownVersionText: OwnVersionText; mainForm: the window it is centred over.
    TAboutBox(const std::string& ownVersionText, QWidget* mainForm);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Its own size, or what the screen has room for.
    void FitScreen();

    QWidget* FMainForm;
    TScreenRoom* FRoom;
    TScrollBody* Body; // the whole box, scrolled on a screen smaller than it
    QLabel* LeftImage;
    QWidget* PanelMain;
    QLabel* ImageTrademark;
    QLabel* lbVersion;
    TLinkLabel* HomeLink;
    TLinkLabel* SupportLink;
    TLinkLabel* MakerLink;
};

// The About command: a new about box over the main window, captioned with text 135, shown modally and
// destroyed when it closes.
void ShowAbout(QWidget* mainForm, const std::function<std::u16string(int)>& text,
               const std::string& ownVersionText);

} // namespace murmex
