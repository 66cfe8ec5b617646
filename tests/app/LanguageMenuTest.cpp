// Switching languages in the running program through the Language submenu: every labelled control of every
// window takes the texts, the choice is remembered across a restart, and the submenu's edge cases.
#include "app/StartupFixture.h"

#include "lang/DefaultTexts.h"
#include "lang/TextIds.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/dialogs/preferences/PreferencesDialog.h"
#include "ui/help/HelpWindow.h"
#include "ui/menus/MenuPainter.h"
#include "ui/update/UpdateDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

namespace murmex {
namespace {

namespace fs = std::filesystem;

// The bare name serves three ways: the file in the build's language folder, its copy in the user's
// folder, and the value expected in the settings, which hold no path.
const std::string kRussianFile = "russian.lng";

// The built-in text for a number. DefaultTexts.at throws on a number past the table's end, so a
// wrong constant stops the test instead of comparing rubbish. The length is passed along because a
// string_view need not end in a zero.
QString English(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A language file of the given texts, written as the program's files are (UTF-16LE with its mark, CR LF).
void WriteLanguageFile(const std::string& path, const std::vector<std::pair<int, QString>>& texts) {
    QString content;
    // The number is padded with zeros to four digits: {2, "Room B"} becomes the line "0002 = Room
    // B".
    for (const auto& [number, text] : texts)
        content += QStringLiteral("%1 = %2\r\n").arg(number, 4, 10, QLatin1Char('0')).arg(text);
    // Binary mode keeps the stream from translating line ends: the CR LF is already in the
    // content, and a byte 0x0A inside a UTF-16 unit must go out as it is.
    std::ofstream out(path, std::ios::binary);
    out.write("\xff\xfe", 2);
    // Low byte first, as the FF FE mark announces: the unit 0x0420 is written as 20 04. A
    // character outside the basic plane is two units in a QString, so it comes out as its
    // surrogate pair.
    for (const QChar unit : content) {
        const char16_t code = unit.unicode();
        const char bytes[2] = {static_cast<char>(code & 0xff), static_cast<char>(code >> 8)};
        out.write(bytes, 2);
    }
}

// What a control shows, by its kind: a caption, a title, or (for an item that shows its twin's shortcut)
// the caption before the tab.
QString Shown(const QObject* control) {
    // An item without a tab is returned whole, since section 0 of a text with no separator is the
    // entire text. "Cut", a tab and a shortcut give "Cut".
    if (const auto* item = qobject_cast<const QAction*>(control))
        return item->text().section(u'\t', 0, 0);
    // Menus have to be asked before the window case at the end: a QMenu is a popup window too and
    // would otherwise answer with its window title.
    if (const auto* menu = qobject_cast<const QMenu*>(control))
        return menu->title();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // Reached by dialogs and other top-level widgets. A plain child widget has no caption of its
    // own and falls through to the marker below.
    if (const auto* widget = qobject_cast<const QWidget*>(control); widget && widget->isWindow())
        return widget->windowTitle();
    // A visible marker instead of an empty string, so that a control of an unhandled kind fails
    // the comparison with a telling message.
    return QStringLiteral("<no text>");
}

// One labelled control and the text number it carries.
struct TLabelled {
    // Used in failure messages, to say which row went wrong.
    QString Control;
    int Number;
    // Reads the control when called, not when the row is made, so a row shows the text in force at
    // that moment. It holds plain pointers, so the rows must not outlive the program they were
    // built from.
    std::function<QString()> Read;
};

// Every control that a change of language relabels, window by window.
std::vector<TLabelled> LabelledControls(TChatProgram& program) {
    // Builds the table in four kinds of rows: captions and titles, tool tips, tab texts, and parts
    // of composed texts. A control added to a window is not covered until it gets a row here.
    TMainForm& form = program.MainForm();
    std::vector<TLabelled> rows;
    // The lambda stored in the row copies the pointer, while the row list is captured by reference
    // because the rows are collected in this function's local vector.
    const auto caption = [&rows](const QObject* control, int number) {
        rows.push_back({control->objectName(), number, [control] { return Shown(control); }});
    };
    // Looks a control up by object name inside one window, so "btCancel" or "lblHistoryFileName"
    // can occur in two dialogs without a clash. ASSERT_NE leaves just this lambda: a missing
    // control is reported and gets no row, and the walk goes on with the rest.
    const auto child = [&caption](QWidget& window, const char* name, int number) {
        QObject* control = window.findChild<QObject*>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        caption(control, number);
    };
    // Tool tips are a text apart from the caption, hence their own rows, told apart in messages by
    // the " hint" suffix.
    const auto hint = [&rows](const QWidget* control, int number) {
        rows.push_back({control->objectName() + QStringLiteral(" hint"), number,
                        [control] { return control->toolTip(); }});
    };

    // Relies on the two tab texts having consecutive numbers: page 0 takes kTextTabConference,
    // page 1 the number after it.
    for (int page = 0; page < 2; ++page)
        rows.push_back({QStringLiteral("page %1").arg(page), kTextTabConference + page,
                        [&form, page] { return form.Pages()->tabText(page); }});
    const std::pair<QMenu*, int> menus[] = {{form.Menu(u"miFile"), kTextMenuFile},
                                            {form.Menu(u"miEdit"), kTextMenuEdit},
                                            {form.Menu(u"miView"), kTextMenuView},
                                            {form.Menu(u"miOptions"), kTextMenuOptions},
                                            {form.Menu(u"miHelp"), kTextMenuHelp},
                                            {form.Menu(u"miLanguage"), kTextMenuLanguage},
                                            {form.Menu(u"miFontColor"), kTextMenuMessageColor}};
    for (const auto& [menu, number] : menus)
        caption(menu, number);
    // Several items share one number, as miCut and mipCut both carry kTextCut. Each still has a
    // row, because relabelling one says nothing about its twin in another menu.
    const std::pair<QAction*, int> items[] = {
        {form.Action(u"miNewUser"), kTextChangeUser},
        {form.Action(u"miSaveSession"), kTextSaveSession},
        {form.Action(u"miOpenHistory"), kTextOpenHistory},
        {form.Action(u"miAntiboss"), kTextAntiboss},
        {form.Action(u"miExit"), kTextExit},
        {form.Action(u"miCut"), kTextCut},
        {form.Action(u"miCopy"), kTextCopy},
        {form.Action(u"miPaste"), kTextPaste},
        {form.Action(u"miSelectAll"), kTextSelectAll},
        {form.Action(u"miClearEditor"), kTextClearEditor},
        {form.Action(u"miClearCurrentPage"), kTextClearCurrentPage},
        {form.Action(u"miClearAll"), kTextClearAll},
        {form.Action(u"miUpdateClients"), kTextUpdateContactList},
        {form.Action(u"miFontSizeMinus"), kTextDecreaseFontSize},
        {form.Action(u"miFontSizePlus"), kTextIncreaseFontSize},
        {form.Action(u"miFont"), kTextSelectFont},
        {form.Action(u"miShowNic"), kTextShowNickInStatusBar},
        {form.Action(u"miSortByGender"), kTextSortByGender},
        {form.Action(u"miSortByNic"), kTextSortByNick},
        {form.Action(u"miPreferences"), kTextPreferences},
        {form.Action(u"miHelpContents"), kTextHelpContents},
        {form.Action(u"miMurmexChatOnTheWeb"), kTextOnTheWeb},
        {form.Action(u"miCheckForUpdates"), kTextCheckForUpdates},
        {form.Action(u"miAbout"), kTextAbout},
        {form.Action(u"mipCut"), kTextCut},
        {form.Action(u"mipCopy"), kTextCopy},
        {form.Action(u"mipPaste"), kTextPaste},
        {form.Action(u"mipSelectAll"), kTextSelectAll},
        {form.Action(u"mipClearWindow"), kTextClearWindow},
        {form.Action(u"mipSaveSession"), kTextSaveSession},
        {form.Action(u"mipIgnore"), kTextIgnore},
        {form.Action(u"mipUpdateList"), kTextUpdateContactList},
        {form.Action(u"mipSortByGender"), kTextSortByGender},
        {form.Action(u"mipSortByNic"), kTextSortByNick},
        {form.Action(u"miSendFile"), kTextSendFile},
        {form.Action(u"mipSendFile"), kTextSendFile},
        {program.Desktop().TrayIcon()->ShowAction(), kTextTrayShow},
        {program.Desktop().TrayIcon()->ExitAction(), kTextExit},
    };
    for (const auto& [item, number] : items)
        caption(item, number);
    const std::pair<QWidget*, int> hints[] = {
        {NamedChild<QToolButton>(form, "btFontSizeMinus"), kTextHintDecreaseFontSize},
        {NamedChild<QToolButton>(form, "btFontSizePlus"), kTextHintIncreaseFontSize},
        {NamedChild<QToolButton>(form, "btColor"), kTextHintMessageColor},
        {NamedChild<QToolButton>(form, "btFont"), kTextHintSelectFont},
        {NamedChild<QToolButton>(form, "btPreferences"), kTextHintPreferences}};
    for (const auto& [button, number] : hints)
        hint(button, number);
    child(form, "btClearTransfers", kTextTransfersClear);
    // Before the first showing the chat is starting, which the panel calls connecting.
    rows.push_back({QStringLiteral("status panel 0"), kTextStateConnecting,
                    [&form] { return form.StatusText(TMainForm::spChatState); }});

    QWidget& nick = program.NickDialog();
    caption(&nick, kTextNickDialogTitle);
    const std::pair<const char*, int> nickControls[] = {{"lblNic", kTextNickPrompt},
                                                        {"gbGender", kTextGenderPrompt},
                                                        {"rbUndefined", kTextGenderUndefined},
                                                        {"rbMale", kTextGenderMale},
                                                        {"rbFemale", kTextGenderFemale},
                                                        {"gbHistory", kTextMessageHistory},
                                                        {"cbEnableHistory", kTextEnableHistory},
                                                        {"lblHistoryFileName", kTextHistoryFileName},
                                                        {"cbSaveSettings", kTextDontAskAgain},
                                                        {"btRegister", kTextNickDialogOk}};
    for (const auto& [name, number] : nickControls)
        child(nick, name, number);

    QWidget& update = program.UpdateDialog();
    caption(&update, kTextUpdateTitle);
    const std::pair<const char*, int> updateControls[] = {
        {"btDownload", kTextUpdateDownload}, {"btRetry", kTextUpdateRetry}, {"btCancel", kTextUpdateCancel}};
    for (const auto& [name, number] : updateControls)
        child(update, name, number);

    QWidget& help = program.HelpWindow();
    caption(&help, kTextHelpTitle);
    child(help, "btClose", kTextHelpClose);

    TPreferencesDialog& preferences = program.PreferencesDialog();
    caption(&preferences, kTextPreferencesTitle);
    // A page's caption belongs to the tab widget, not to the page, so it is read through the
    // page's index, which is looked up anew at each reading.
    const std::pair<QWidget*, int> pages[] = {
        {preferences.tsGeneral, kTextPageGeneral},   {preferences.tsView, kTextPageView},
        {preferences.tsNetwork, kTextPageNetwork},   {preferences.tsHistory, kTextPageHistory},
        {preferences.tsAntiboss, kTextPageAntiboss}, {preferences.tsLanguage, kTextPageLanguage}};
    for (const auto& [page, number] : pages)
        rows.push_back({page->objectName() + QStringLiteral(" tab"), number,
                        [d = &preferences, tab = page] { return d->pcPref->tabText(d->PageIndex(tab)); }});
    const std::pair<const char*, int> preferencesControls[] = {
        {"lblHotkeyToRestore", kTextSystemHotKey},
        {"lblSendMsgKey", kTextSendMessageBy},
        {"cSaveUserSettings", kTextDontShowRegistration},
        {"cBlink", kTextBlinkInactiveTab},
        {"lblTimesToBlink", kTextBlinkSeconds},
        {"cSnap", kTextSnapToBorders},
        {"lblThreshold", kTextSnapThreshold},
        {"cMoveInsideDesktop", kTextMoveInsideDesktop},
        {"cNotify", kTextNotifyEnabled},
        {"cTrayIcon", kTextTrayIconEnabled},
        {"cMinimizeToTray", kTextMinimizeToTray},
        {"lblIP", kTextBroadcastIp},
        {"lblPort", kTextUdpPort},
        {"btDefIP", kTextDefaultIp},
        {"btDefPort", kTextDefaultPort},
        {"lblExtPort", kTextExtPortField},
        {"cExtPortAuto", kTextExtPortAutomatic},
        {"lblCodePage", kTextCodePage},
        {"cHistory", kTextEnableHistory},
        {"lblHistoryFileName", kTextHistoryFileName},
        {"cHistoryLimit", kTextHistorySizeLimit},
        {"lblDownloadFolder", kTextDownloadFolder},
        {"btDownloadFolderSelect", kTextBrowse},
        {"cAntiboss", kTextEnableAntiboss},
        {"lblAntibossAction", kTextAntibossAction},
        {"cAntibossHotkey", kTextAntibossHotKey},
        {"btOK", kTextPreferencesOk},
        {"btCancel", kTextPreferencesCancel}};
    for (const auto& [name, number] : preferencesControls)
        child(preferences, name, number);
    // Texts that carry numbers (ports, code pages) besides the language's words: the words, with each
    // number that fills a "%s" put back as one.
    const auto words = [](const QString& shown) {
        // The replacement works on a copy, as replace() changes its string in place. A run of
        // digits becomes one "%s", so "port 5000" turns into "port %s" and can be compared with
        // the raw text. This holds as long as the texts have no digits of their own.
        return QString(shown).replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("%s"));
    };
    const QLabel* restart = preferences.lblYouHaveToRestart;
    rows.push_back({QStringLiteral("lblYouHaveToRestart"), kTextRestartForUdpPort,
                    [restart] { return restart->text().section(u'\n', 0, 0); }});
    rows.push_back({QStringLiteral("lblYouHaveToRestart port"), kTextPortUntilRestart,
                    [restart, words] { return words(restart->text().section(u'\n', 1, 1)); }});
    rows.push_back({QStringLiteral("lblYouHaveToRestart extension port"), kTextExtPortUntilRestart,
                    [restart, words] { return words(restart->text().section(u'\n', 2)); }});
    const QLabel* wirePort = preferences.lblWirePort;
    // The words follow the first dash; what stands before it is not compared.
    rows.push_back({QStringLiteral("lblWirePort"), kTextWirePort, [wirePort, words] {
                        return words(wirePort->text().section(QStringLiteral(" \u2014 "), 1));
                    }});
    const QComboBox* codePages = preferences.cbCodePage;
    // Item 0 is left out of the table. The others follow the order of their texts: item 1 takes
    // kTextCodePageNameFirst, item 3 the number two further on. Here too the part after the dash
    // is compared.
    for (int item = 1; item < codePages->count(); ++item)
        rows.push_back(
            {QStringLiteral("cbCodePage item %1").arg(item), kTextCodePageNameFirst + item - 1,
             [codePages, item] { return codePages->itemText(item).section(QStringLiteral(" \u2014 "), 1); }});
    const QComboBox* actions = preferences.cbAntibossAction;
    // The three actions have consecutive numbers starting at kTextAntibossHide, so the order of
    // the list must match the order of the texts.
    for (int action = 0; action < 3; ++action)
        rows.push_back({QStringLiteral("cbAntibossAction item %1").arg(action), kTextAntibossHide + action,
                        [actions, action] { return actions->itemText(action); }});

    // The colour items, in the toolbar's drop-down and in the View menu's submenu alike: the eleven colours
    // in the order of their texts, then the entry that opens the colour dialog.
    const auto colourItems = [&rows](const QMenu* menu) {
        // A copy of the menu's list: dropping the separators from it leaves the menu itself
        // untouched and makes positions line up with text numbers.
        QList<QAction*> colourActions = menu->actions();
        colourActions.removeIf([](const QAction* item) { return item->isSeparator(); });
        // Both ends count, hence the + 1. A menu of another size would shift the pairing of items
        // and numbers, so it is reported and adds no rows.
        ASSERT_EQ(colourActions.size(), kTextColorMore - kTextColorBlack + 1)
            << menu->objectName().toStdString();
        for (int position = 0; position < colourActions.size(); ++position)
            rows.push_back({menu->objectName() + QStringLiteral(" item %1").arg(position),
                            kTextColorBlack + position,
                            [item = colourActions[position]] { return Shown(item); }});
    };
    colourItems(form.Menu(u"PopupMenuColor"));
    colourItems(form.Menu(u"miFontColor"));
    return rows;
}

// Drives the submenu as a user does, with popups and mouse clicks. A test first puts its language
// files into the user's folder, then calls Start(), then opens the submenu and clicks.
class LanguageMenuTest : public StartupFixture {
protected:
    // Just the path; the folder exists once a test creates it. The name is appended directly, so
    // AppDataFolder() has to end in a separator.
    static std::string UserLanguages() { return AppDataFolder() + "Language/"; }
    static void InstallRussian() {
        fs::create_directories(UserLanguages());
        // Overwriting matters where a test installs the file more than once in the same home:
        // without the option copy_file fails on an existing target.
        fs::copy_file(std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/" + kRussianFile,
                      UserLanguages() + kRussianFile, fs::copy_options::overwrite_existing);
    }

    // Settings that keep every datagram on the loopback, should a test's program send one.
    void SetUp() override { SeedSettings(false, true, u"Ann"); }

    // Hides the fixture's Start() and calls it first, because the session whose folder is changed
    // exists only once the program is running.
    void Start() {
        StartupFixture::Start();
        // Only the languages a test puts into the user's folder, whatever the build tree ships beside us.
        Program->Session().Language().SetInstalledFolder(Home.File("no-shipped-languages"));
    }

    // Opens the Language submenu, which rebuilds it, and returns its items.
    QList<QAction*> OpenLanguageMenu() {
        QMenu* menu = Form->Menu(u"miLanguage");
        // popup() returns at once, whereas exec() would block the test until the menu closed.
        menu->popup(QPoint(0, 0));
        // The menu must be on the screen before Choose() asks for an item's geometry and clicks
        // there.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        return menu->actions();
    }
    // Finds an item by the path in its data, since captions can be alike. The slash in front keeps
    // "a.lng" from matching a file such as "extra.lng". The submenu stays open afterwards, ready
    // for Choose(), also when nothing was found.
    QAction* ItemFor(const std::string& fileName) {
        for (QAction* item : OpenLanguageMenu())
            if (item->data().toString().endsWith(QStringLiteral("/") + QString::fromStdString(fileName)))
                return item;
        return nullptr;
    }
    // Clicks an item of the open submenu.
    void Choose(QAction* item) {
        // Ends just this method, so after a missing item the calling test runs on and may report
        // further failures.
        ASSERT_NE(item, nullptr);
        QMenu* menu = Form->Menu(u"miLanguage");
        // A click at the item's place goes through the menu's own mouse handling, which trigger()
        // on the action would bypass. The submenu has to be open for it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QApplication::processEvents();
        EXPECT_FALSE(menu->isVisible());
    }
    void ChooseFile(const std::string& fileName) { Choose(ItemFor(fileName)); }
    // The built-in language has no file to look up, so its item is taken by name, after the
    // opening that Choose() needs.
    void ChooseEnglish() {
        OpenLanguageMenu();
        Choose(Form->Action(u"miDefLanguage"));
    }
    // The checked items of a freshly opened submenu, by caption.
    QStringList CheckedItems() {
        // A list and not a single caption, so that no mark at all, or two at once, shows up as a
        // difference.
        QStringList checked;
        for (QAction* item : OpenLanguageMenu())
            if (item->isChecked())
                checked << item->text();
        // Nothing was clicked, so the popup is still up and has to be closed before the test goes
        // on.
        Form->Menu(u"miLanguage")->hide();
        return checked;
    }
    // Read from the running program's store, not from the settings file. An empty name stands for
    // the built-in language.
    std::u16string Recorded() { return Program->ConfigStore().GetStr(ciLanguageFileName); }

    // Every control of the table carries the text the lookup gives for its number.
    void ExpectEveryControl(const std::function<QString(int)>& expected) {
        // The table is built afresh at each call, so it reflects the controls as they are now.
        // EXPECT_EQ lets the walk finish and list all the wrong controls in one run.
        for (const TLabelled& row : LabelledControls(*Program))
            EXPECT_EQ(row.Read(), expected(row.Number)) << row.Control.toStdString() << " = " << row.Number;
    }
};

TEST_F(LanguageMenuTest, RussianReachesEveryControlOfEveryWindowAndEnglishComesBack) {
    InstallRussian();
    Start();
    ExpectEveryControl(English);
    // A second, independent reading of the same file supplies the expected texts, so the test
    // needs no Russian literals.
    TLanguageFile russian;
    ASSERT_EQ(russian.Load(UserLanguages() + kRussianFile), TLangFileLoad::lfLoaded);
    const auto inRussian = [&russian](int number) {
        return QString::fromStdU16String(russian.FindText(static_cast<std::uint32_t>(number)));
    };
    // Where both languages say the same, the walk below cannot tell whether a control was relabelled.
    std::set<int> alike;
    for (const TLabelled& row : LabelledControls(*Program))
        if (inRussian(row.Number) == English(row.Number))
            alike.insert(row.Number);
    // The exact set is demanded: another text that reads the same in both languages would quietly
    // weaken the walk, so it fails here and has to be considered first.
    EXPECT_EQ(alike, (std::set<int>{kTextMenuHelp, kTextNickDialogOk, kTextPreferencesOk}))
        << "\"&?\" and \"OK\" in both";
    // Relabelling the antiboss actions must not lose the one chosen.
    QComboBox* antibossAction = Program->PreferencesDialog().cbAntibossAction;
    // Index 2 is the last of the three actions. A combo box that is cleared and refilled falls
    // back to its first item, so a lost choice would show as 0.
    antibossAction->setCurrentIndex(2);

    ChooseFile(kRussianFile);
    ExpectEveryControl(inRussian);
    EXPECT_EQ(antibossAction->currentIndex(), 2);
    EXPECT_EQ(Recorded(), u"russian.lng");
    // A file's caption is made of its texts 0 and 1, the second in brackets, as "Twin" and "copy"
    // make "Twin (copy)" in a later test.
    EXPECT_EQ(CheckedItems(), QStringList{inRussian(0) + QStringLiteral(" (") + inRussian(1) + u')'});

    ChooseEnglish();
    ExpectEveryControl(English);
    EXPECT_EQ(antibossAction->currentIndex(), 2);
    EXPECT_EQ(Recorded(), u"");
    EXPECT_EQ(CheckedItems(), QStringList{QStringLiteral("English (default)")});
}

TEST_F(LanguageMenuTest, WithoutALanguageFolderOnlyTheBuiltInLanguageIsListedAndChecked) {
    Start();
    // Makes sure the premise holds: a folder left in the home would list more than the one item.
    ASSERT_FALSE(fs::exists(UserLanguages()));
    const QList<QAction*> items = OpenLanguageMenu();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front(), Form->Action(u"miDefLanguage"));
    EXPECT_TRUE(Form->Action(u"miDefLanguage")->isEnabled());
    EXPECT_TRUE(Form->Action(u"miDefLanguage")->isChecked());
}

TEST_F(LanguageMenuTest, OfTwoFilesWithOneNameTheFirstIsCheckedEvenWhenTheSecondIsLoaded) {
    fs::create_directories(UserLanguages());
    // Both files have the same texts 0 and 1 and so the same caption. Text 2 is in b.lng alone,
    // which makes the first tab tell which file was loaded.
    WriteLanguageFile(UserLanguages() + "a.lng", {{0, QStringLiteral("Twin")}, {1, QStringLiteral("copy")}});
    WriteLanguageFile(
        UserLanguages() + "b.lng",
        {{0, QStringLiteral("Twin")}, {1, QStringLiteral("copy")}, {2, QStringLiteral("Room B")}});
    Start();
    ChooseFile("b.lng");
    EXPECT_EQ(Form->Pages()->tabText(0), QStringLiteral("Room B"));
    EXPECT_EQ(Recorded(), u"b.lng");

    const QList<QAction*> items = OpenLanguageMenu();
    // The built-in language and the two files.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Twin (copy)"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("Twin (copy)"));
    // The mark goes by caption and stops at the first match, so a.lng is marked although b.lng is
    // in force and recorded.
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[2]->isChecked());
    // Confirms that the marked item is the one for a.lng, which the two equal captions cannot
    // show.
    EXPECT_TRUE(items[1]->data().toString().endsWith(QStringLiteral("/a.lng")));
}

TEST_F(LanguageMenuTest, AFileOfOnlyItsNameIsCheckedAndLeavesEveryOtherTextEnglish) {
    fs::create_directories(UserLanguages());
    // Texts 0 and 1 make up the caption and label no control of the table, so every row there must
    // fall back to its built-in text.
    WriteLanguageFile(UserLanguages() + "name.lng",
                      {{0, QStringLiteral("Namesake")}, {1, QStringLiteral("nothing else")}});
    Start();
    ChooseFile("name.lng");
    EXPECT_EQ(CheckedItems(), QStringList{QStringLiteral("Namesake (nothing else)")});
    EXPECT_EQ(Recorded(), u"name.lng");
    ExpectEveryControl(English);
}

TEST_F(LanguageMenuTest, TheCheckedItemAndAVanishedFileChangeNothing) {
    struct TRow {
        const char* Name;
        bool Russian;   // in force before the click
        bool Delete;    // the file goes away after the menu was built
        bool OnEnglish; // the click is on the built-in language, else on the file
    };
    // The first two rows click the language already in force; the third clicks one that can no
    // longer be loaded.
    const TRow rows[] = {
        {"the checked built-in language", false, false, true},
        {"the checked file", true, false, false},
        {"a file deleted after the menu opened", false, true, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // The old program has to end before the seeding, because it writes its settings on the way
        // out and would overwrite the seeded ones.
        Program.reset();
        SeedSettings(false, true, u"Ann", [&row](TConfigStore& settings) {
            settings.SetStr(ciLanguageFileName, row.Russian ? u"russian.lng" : u"");
        });
        // Comes before Start(), so that the recorded file can be loaded, and puts the file back
        // should an earlier row have deleted it.
        InstallRussian();
        Start();
        const auto fileBefore = Program->Session().Language().CurrentFile();
        const std::u16string recordedBefore = Recorded();
        // A text no language holds: any relabelling would replace it.
        Form->Pages()->setTabText(0, QStringLiteral("untouched"));

        // Called for the built-in row as well, since it is what opens the submenu that Choose()
        // clicks in.
        QAction* item = ItemFor(kRussianFile);
        if (row.OnEnglish)
            item = Form->Action(u"miDefLanguage");
        ASSERT_NE(item, nullptr);
        const bool checkedBefore = item->isChecked();
        // Follows from the rows: the first two click the marked item, and the file to be deleted
        // is not in force, so it is unmarked.
        EXPECT_EQ(checkedBefore, !row.Delete);
        // Deleted after the opening, so the item is still listed while its file is gone.
        if (row.Delete)
            fs::remove(UserLanguages() + kRussianFile);
        Choose(item);

        EXPECT_EQ(Program->Session().Language().CurrentFile(), fileBefore);
        EXPECT_EQ(Form->Pages()->tabText(0), QStringLiteral("untouched"));
        EXPECT_EQ(Recorded(), recordedBefore);
        // Qt flips the mark of a checkable item on a click unless an exclusive group holds it, so
        // an unchanged mark does not come by itself.
        EXPECT_EQ(item->isChecked(), checkedBefore) << "the marks still show the language in force";
    }
}

TEST_F(LanguageMenuTest, WithTheBuiltInTextsInForceARelabellingIsNeverSkipped) {
    Start();
    Form->Pages()->setTabText(0, QStringLiteral("stale"));
    // Called directly, without the submenu. Clicking the checked language leaves the tab alone, as
    // the test before shows; ApplyLanguage() itself must relabel even when the language has not
    // changed.
    Program->ApplyLanguage();
    EXPECT_EQ(Form->Pages()->tabText(0), English(kTextTabConference));
}

TEST_F(LanguageMenuTest, TheMenuIsOwnerDrawnAgainAfterEveryRebuild) {
    InstallRussian();
    Start();
    // More than one opening, since the first may still show a style set at the start, while later
    // ones show what a rebuild leaves behind.
    for (int opening = 1; opening <= 3; ++opening) {
        OpenLanguageMenu();
        Form->Menu(u"miLanguage")->hide();
        // The cast brings both sides to QStyle*, so that the same object is compared through the
        // same base.
        EXPECT_EQ(Form->Menu(u"miLanguage")->style(), static_cast<QStyle*>(&Program->MenuPainter()))
            << "opening " << opening;
    }
}

TEST_F(LanguageMenuTest, PicturesOfTheWindowsInRussian) {
    // Russian from the start, so that the session's first lines are Russian too.
    SeedSettings(false, true, u"Ann",
                 [](TConfigStore& settings) { settings.SetStr(ciLanguageFileName, u"russian.lng"); });
    InstallRussian();
    Start();
    ShowAndSettle();
    // A recorded file that cannot be found is dropped from the settings at the start, so a name
    // still there means that the pictures are in Russian.
    ASSERT_EQ(Recorded(), u"russian.lng");
    const QString folder = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/lang");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(Form->grab().save(folder + QStringLiteral("/main-window.png")));
    OpenLanguageMenu();
    EXPECT_TRUE(Form->Menu(u"miLanguage")->grab().save(folder + QStringLiteral("/language-menu.png")));
    Form->Menu(u"miLanguage")->hide();

    TNickDialog& nick = Program->NickDialog();
    // Queued before ShowModal(), which does not return until the dialog closes. The timer fires
    // inside the dialog's own event loop, takes the picture and rejects the dialog; without that
    // the test would hang.
    QTimer::singleShot(0, &nick, [&nick, folder] {
        EXPECT_TRUE(nick.grab().save(folder + QStringLiteral("/nick-dialog.png")));
        nick.reject();
    });
    nick.ShowModal(false);
}

// The last two fields are what the second start must show: the name left in the settings and the
// language of the windows.
struct TRestartCase {
    const char* Name;
    bool DeleteBeforeRestart;
    const char16_t* Recorded;
    bool Russian;
};

class LanguageRestartTest : public LanguageMenuTest, public ::testing::WithParamInterface<TRestartCase> {};

TEST_P(LanguageRestartTest, TheChoiceIsTheNextStartsLanguage) {
    const TRestartCase& row = GetParam();
    InstallRussian();
    Start();
    ChooseFile(kRussianFile);
    Program.reset(); // the end of the run writes the settings
    if (row.DeleteBeforeRestart)
        fs::remove(UserLanguages() + kRussianFile);

    // Same home, new program: the language can come only from the settings the first run wrote.
    // With the file gone, the start must fall back to English and clear the recorded name.
    Start();
    EXPECT_EQ(Recorded(), row.Recorded);
    TLanguageFile russian;
    // Read from the build's folder, because the user's copy is already deleted in one of the
    // cases.
    russian.Load(std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/" + kRussianFile);
    const QString conference = row.Russian ? QString::fromStdU16String(russian.FindText(kTextTabConference))
                                           : English(kTextTabConference);
    EXPECT_EQ(Form->Pages()->tabText(0), conference);
    // A second window, to show that the starting language reaches more than the main form.
    EXPECT_EQ(Program->NickDialog().windowTitle(),
              row.Russian ? QString::fromStdU16String(russian.FindText(kTextNickDialogTitle))
                          : English(kTextNickDialogTitle));
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageRestartTest,
                         ::testing::Values(TRestartCase{"FileStillThere", false, u"russian.lng", true},
                                           TRestartCase{"FileGone", true, u"", false}),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
