// Fixed-size dialogs offer the window manager a close button and nothing to minimise or maximise.
#include "PreferencesFixture.h"

#include "lang/DefaultTexts.h"
#include "ui/dialogs/FixedNickSettings.h"
#include "ui/dialogs/NickDialog.h"
#include "ui/update/AboutBox.h"
#include "ui/update/UpdateDialog.h"

namespace murmex {
namespace {

// Supplies the update dialog's texts by number. Each char is widened on its own, which is right
// for ASCII text only.
std::u16string DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return std::u16string(text.begin(), text.end());
}

// The fixture supplies the preferences dialog as Dialog and the code page that the nick dialog's
// codec comes from.
class DialogFlagsTest : public test::PreferencesFixture {};

TEST_F(DialogFlagsTest, FixedSizeDialogsHaveACloseButtonOnly) {
    test::TFixedNickSettings nickSettings;
    TNickDialog nick(nickSettings.Nick, nickSettings.History, {}, CodePage.Codec(), QSize(92, 24), nullptr);
    TUpdateDialog update(DefaultText, TVersionNumbers{1, 0, 0, 1}, QSize(92, 24), nullptr);
    TAboutBox about("1.0 (build 1)", nullptr);
    // The casts give the four different dialog classes one common type, which the braced list
    // needs for its elements.
    for (QDialog* dialog : {static_cast<QDialog*>(&nick), static_cast<QDialog*>(Dialog.get()),
                            static_cast<QDialog*>(&update), static_cast<QDialog*>(&about)}) {
        const Qt::WindowFlags flags = dialog->windowFlags();
        // Qt::Dialog includes the Qt::Window bit, so the whole masked type is compared; testing a
        // single bit would let a plain window pass.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << dialog->objectName().toStdString();
        // Without the customize flag the platform puts back its default buttons.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << dialog->objectName().toStdString();
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << dialog->objectName().toStdString();
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << dialog->objectName().toStdString();
        // The three hints are joined into one mask, so the expectation fails as soon as any one of
        // them is set.
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowContextHelpButtonHint))
            << dialog->objectName().toStdString();
    }
}

} // namespace
} // namespace murmex
