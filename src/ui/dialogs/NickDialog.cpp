/*
 * Builds the nick and gender form, fills it from the settings when it is shown and writes it back
 * when it closes. showEvent lays out, centres and loads; done keeps the dialog open on a blank
 * nick, else stores the fields and lets it close. The layout runs again for new captions and when
 * TScreenRoom finds a larger frame than it assumed. FNickOnly selects the short form: layout,
 * loading and storing all skip the history part by it, so it has to be set before the dialog is
 * shown.
 */
#include "ui/dialogs/NickDialog.h"

#include "lang/TextIds.h"
#include "persist/Settings.h"
#include "platform/AnsiCodec.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/LoneDialogGuard.h"
#include "ui/dialogs/ScreenRoom.h"
#include "ui/dialogs/ScrollBody.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace murmex {

namespace {

constexpr int kPictureSize = 16;
constexpr int kMargin = 8; // around the controls placed directly on the dialog
// The property in which a picture carries the number of its radio button: 1 undefined, 2 male, 3
// female. eventFilter reads it to turn a click on the picture into a choice.
const char* const kTagProperty = "murmexTag";

// The width the controls of the dialog share; it grows with the standard button.
int DialogClientWidth(QSize buttonSize) {
    // A 92-pixel button gives 3 * 92 + 2 * 16 = 308, a 116-pixel one 380.
    return 3 * buttonSize.width() + 2 * kGridX;
}

// Our artwork when the resources hold it; an empty 16 x 16 place otherwise.
QLabel* MakePicture(QWidget* parent, const char* name, const QString& icon, int tag) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(kPictureSize, kPictureSize);
    if (QFile::exists(icon))
        label->setPixmap(QIcon(icon).pixmap(kPictureSize, kPictureSize));
    label->setProperty(kTagProperty, tag);
    return label;
}

template <class T> T* Make(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The width stays as it is; the height follows the current font and caption, which is why
// ApplyTexts lays out again.
void FitHeight(QWidget* widget) {
    widget->resize(widget->width(), widget->sizeHint().height());
}

// Children of a group box are placed from the top of its inner panel, below the caption.
int InnerTop(const QGroupBox* box) {
    return box->contentsRect().top();
}

} // namespace

// Code units up to U+0020 count as blank, so tabs and line breaks go too, while a no-break space
// stays. For " \tAnn " first stops at 2 and last at 5, which leaves "Ann"; a text of blanks only
// ends with first == last and gives an empty one.
QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

// Both settings are held by reference and the codec by address, so they must outlive their use
// here. TScreenRoom only stores the layout callback while it is built; a call at that point would
// reach controls that do not exist yet.
TNickDialog::TNickDialog(TNickSettings& nick, THistorySettings& history, TNickHistoryHooks historyHooks,
                         const TAnsiCodec& codec, QSize buttonSize, QWidget* mainForm)
    : QDialog(mainForm), FNick(nick), FHistorySettings(history), FHistoryHooks(std::move(historyHooks)),
      FCodec(&codec), FButtonSize(buttonSize), FMainForm(mainForm),
      FRoom(new TScreenRoom(this, mainForm, [this] { LayoutControls(); })) {
    setObjectName(QStringLiteral("NickDialog"));
    setWindowFlags(kFixedDialogFlags);
    TLoneDialogGuard::Install(this); // it may come before the main window is shown
    setModal(true);
    Beep = [] { QApplication::beep(); };

    Body = new TScrollBody(this, "Body", "BodyContent");
    QWidget* body = Body->Content();
    lblNic = Make<QLabel>(body, "lblNic");
    edNic = Make<QLineEdit>(body, "edNic");
    edNic->setMaxLength(kMaxNickLength);
    lblNic->setBuddy(edNic);

    gbGender = Make<QGroupBox>(body, "gbGender");
    rbUndefined = Make<QRadioButton>(gbGender, "rbUndefined");
    rbMale = Make<QRadioButton>(gbGender, "rbMale");
    rbFemale = Make<QRadioButton>(gbGender, "rbFemale");
    imGenderUndef =
        MakePicture(gbGender, "imGenderUndef", QStringLiteral(":/icons/contact-undefined.svg"), 1);
    imMale = MakePicture(gbGender, "imMale", QStringLiteral(":/icons/contact-male.svg"), 2);
    imFemale = MakePicture(gbGender, "imFemale", QStringLiteral(":/icons/contact-female.svg"), 3);

    gbHistory = Make<QGroupBox>(body, "gbHistory");
    cbEnableHistory = Make<QCheckBox>(gbHistory, "cbEnableHistory");
    lblHistoryFileName = Make<QLabel>(gbHistory, "lblHistoryFileName");
    edHistoryFileName = Make<QLineEdit>(gbHistory, "edHistoryFileName");
    lblHistoryFileName->setBuddy(edHistoryFileName);
    btHistoryFileSelect = Make<QToolButton>(gbHistory, "btHistoryFileSelect");
    btHistoryFileSelect->setText(QStringLiteral("..."));

    cbSaveSettings = Make<QCheckBox>(body, "cbSaveSettings");
    HLine = Make<QFrame>(body, "HLine");
    HLine->setFrameShape(QFrame::HLine);
    HLine->setFrameShadow(QFrame::Sunken);
    // LayoutControls keeps this height, since the line is not among the controls it passes to
    // FitHeight.
    HLine->resize(HLine->width(), 2);

    btRegister = Make<QPushButton>(this, "btRegister");
    // Enter in a field presses this button, but only while NickChanged leaves it enabled.
    btRegister->setDefault(true);
    btRegister->setAutoDefault(true);

    // Texts from language files are shown as they stand, never as markup.
    lblNic->setTextFormat(Qt::PlainText);
    lblHistoryFileName->setTextFormat(Qt::PlainText);

    // One eventFilter serves five widgets: it refuses some keys in the nick field, selects or
    // refills the file name as focus comes and goes, and makes the pictures clickable.
    edNic->installEventFilter(this);
    edHistoryFileName->installEventFilter(this);
    for (QLabel* picture : {imGenderUndef, imMale, imFemale})
        picture->installEventFilter(this);

    connect(edNic, &QLineEdit::textChanged, this, [this] { NickChanged(); });
    connect(cbEnableHistory, &QCheckBox::toggled, this, [this] { HistoryEnabledChanged(); });
    connect(btHistoryFileSelect, &QToolButton::clicked, this, [this] { SelectHistoryFile(); });
    connect(btRegister, &QPushButton::clicked, this, &QDialog::accept);

    setWindowTitle(QStringLiteral("Network Registration"));
    // toggled is emitted only on a change, so the unchecked state of a new box has to be applied
    // to the file name controls by hand.
    HistoryEnabledChanged();
    LayoutControls();
}

// The flag is set before exec because showEvent reads it. The result code is ignored: done stores
// the fields whichever code it is given.
bool TNickDialog::ShowModal(bool nickOnly) {
    FNickOnly = nickOnly;
    exec();
    return true;
}

void TNickDialog::ApplyTexts(const TTextLookup& text) {
    auto t = [&text](int number) { return QString::fromStdU16String(text(number)); };
    setWindowTitle(t(kTextNickDialogTitle));
    lblNic->setText(t(kTextNickPrompt));
    gbGender->setTitle(t(kTextGenderPrompt));
    rbUndefined->setText(t(kTextGenderUndefined));
    rbMale->setText(t(kTextGenderMale));
    rbFemale->setText(t(kTextGenderFemale));
    gbHistory->setTitle(t(kTextMessageHistory));
    cbEnableHistory->setText(t(kTextEnableHistory));
    lblHistoryFileName->setText(t(kTextHistoryFileName));
    cbSaveSettings->setText(t(kTextDontAskAgain));
    btRegister->setText(t(kTextNickDialogOk));
    LayoutControls();
}

// Works from top to bottom. Each control is placed from the bottom edge of the one above, so a
// height must be final before the next control is positioned, and a group box gets its height only
// after its children are placed. It can be run again at any time.
void TNickDialog::LayoutControls() {
    const int clientWidth = DialogClientWidth(FButtonSize);
    for (QWidget* control : {static_cast<QWidget*>(lblNic), static_cast<QWidget*>(edNic),
                             static_cast<QWidget*>(gbGender), static_cast<QWidget*>(gbHistory),
                             static_cast<QWidget*>(cbSaveSettings), static_cast<QWidget*>(HLine)})
        control->setGeometry(kMargin, control->y(), clientWidth - 2 * kMargin, control->height());
    btRegister->resize(FButtonSize);
    for (QWidget* control :
         {static_cast<QWidget*>(lblNic), static_cast<QWidget*>(edNic), static_cast<QWidget*>(cbSaveSettings)})
        FitHeight(control);

    lblNic->move(lblNic->x(), kMargin);
    PlaceBelow(lblNic, edNic, 1);
    PlaceBelow(edNic, gbGender, 2);

    const int genderTop = InnerTop(gbGender);
    for (QRadioButton* radio : {rbUndefined, rbMale, rbFemale}) {
        FitHeight(radio);
        // The picture takes the pixels from 16 to 32, so the radio button starts 4 pixels after
        // it.
        radio->move(36, radio->y());
        StretchToParent(radio, gbGender);
    }
    // The first button stands 4 * 4 = 16 pixels below the inner top, the next two follow with gaps
    // of 12.
    rbUndefined->move(rbUndefined->x(), genderTop + 4 * kGridY);
    PlaceBelow(rbUndefined, rbMale, 3);
    PlaceBelow(rbMale, rbFemale, 3);
    const std::pair<QLabel*, QRadioButton*> pictures[] = {
        {imGenderUndef, rbUndefined}, {imMale, rbMale}, {imFemale, rbFemale}};
    for (const auto& [picture, radio] : pictures)
        picture->move(kGridX, radio->y() + (radio->height() - picture->height()) / 2);
    gbGender->resize(gbGender->width(), rbFemale->y() + rbFemale->height() + kGridX);

    // The last control of the form in use; its bottom edge gives the height of the scrolled
    // content.
    const QWidget* lowest = gbGender;
    if (!FNickOnly) {
        PlaceBelow(gbGender, gbHistory, 2);
        const int historyTop = InnerTop(gbHistory);
        FitHeight(cbEnableHistory);
        IndentControl(cbEnableHistory, 1);
        cbEnableHistory->move(cbEnableHistory->x(), historyTop + 4 * kGridY);
        StretchToParent(cbEnableHistory, gbHistory);
        FitHeight(lblHistoryFileName);
        IndentControl(lblHistoryFileName, 1);
        PlaceBelow(cbEnableHistory, lblHistoryFileName, 4);
        StretchToParent(lblHistoryFileName, gbHistory);
        FitHeight(edHistoryFileName);
        IndentControl(edHistoryFileName, 1);
        PlaceBelow(lblHistoryFileName, edHistoryFileName, 1);
        StretchToParent(edHistoryFileName, gbHistory);
        // Has to follow StretchToParent, which would widen the field over the button again.
        PlaceBrowseButton(edHistoryFileName, btHistoryFileSelect, gbHistory);
        gbHistory->resize(gbHistory->width(), edHistoryFileName->y() + edHistoryFileName->height() + kGridX);
        PlaceBelow(gbHistory, cbSaveSettings, 2);
        PlaceBelow(cbSaveSettings, HLine, 2);
        lowest = HLine;
    }
    // The controls scroll where the screen is too small for them; the button stays below them.
    const QSize room = FRoom->ClientRoom();
    // Below the body come a gap of 8, the button and a margin of 8, so with a 24-pixel button the
    // body may take 40 pixels less than the room's height. The button and the window are then
    // placed and sized from what Fit returns, not from the size asked for.
    const QSize shown =
        Body->Fit(QSize(clientWidth, lowest->y() + lowest->height()),
                  QSize(room.width(), room.height() - 2 * kGridY - FButtonSize.height() - kMargin));
    Body->move(0, 0);
    btRegister->move((shown.width() - FButtonSize.width()) / 2, shown.height() + 2 * kGridY);
    setFixedSize(shown.width(), btRegister->y() + FButtonSize.height() + kMargin);
}

void TNickDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show: the nick field first, the history part only in the full form.
    edNic->setFocus();
    edNic->selectAll();
    // The same three controls that LayoutControls leaves out of its height in the short form; the
    // two places must agree.
    gbHistory->setVisible(!FNickOnly);
    cbSaveSettings->setVisible(!FNickOnly);
    HLine->setVisible(!FNickOnly);
    // Centring needs the final size, so the form chosen by FNickOnly is laid out first.
    LayoutControls();
    CenterOverMainForm(this, FMainForm);

    // Activation: the dialog shows the stored values each time it opens.
    LoadFromSettings();
    LayoutControls();
    // The built-in nick is everybody's at first: newcomers would all clash on it, so a first run proposes
    // the login name instead, as an empty nick does.
    const bool builtInNick = edNic->text().toStdU16String() == FNick.UserName.Default();
    // An empty nick is replaced on every run, the built-in one only on a first run, so someone who
    // stays with it later keeps it.
    if (edNic->text().isEmpty() || (builtInNick && FNick.FirstRun())) {
        // The name comes as bytes in FCodec's code page and is decoded with the same codec. Only
        // then is it cut, so the limit counts characters of the text, not bytes: a 40-letter name
        // loses its last 8.
        edNic->setText(
            QString::fromStdU16String(FCodec->Decode(GetWindowsUserName(*FCodec))).left(kMaxNickLength));
        // A history file not chosen yet is named after the nick proposed, not the one it stands in for.
        if (!FNickOnly && FHistoryHooks.HistoryFileForNick &&
            TrimBlanks(QString::fromStdU16String(FHistorySettings.FileName())).isEmpty())
            edHistoryFileName->setText(FHistoryHooks.HistoryFileForNick(edNic->text()));
    }
    // textChanged is silent when the loaded nick equals the text already in the field, so the
    // button and OnShowNick are brought up to date here.
    NickChanged();
    // Setting the text dropped the earlier selection; with it back, typing replaces the proposed
    // nick at once.
    edNic->selectAll();
}

void TNickDialog::LoadFromSettings() {
    edNic->setText(QString::fromStdU16String(FNick.UserName()));
    // 0 is male and 1 female; any other value shows as undefined, which StoreToSettings writes as
    // 2.
    switch (FNick.UserGender()) {
    case 0:
        rbMale->setChecked(true);
        break;
    case 1:
        rbFemale->setChecked(true);
        break;
    default:
        rbUndefined->setChecked(true);
        break;
    }
    if (FNickOnly)
        return;
    cbEnableHistory->setChecked(FHistorySettings.Enabled());
    // Needed when the box already had the stored state and toggled was not emitted.
    HistoryEnabledChanged();
    edHistoryFileName->setText(QString::fromStdU16String(FHistorySettings.FileName()));
    // After this the field is no longer blank, which is why showEvent tests the stored name
    // instead when it replaces the nick.
    if (TrimBlanks(edHistoryFileName->text()).isEmpty() && FHistoryHooks.HistoryFileForNick)
        edHistoryFileName->setText(FHistoryHooks.HistoryFileForNick(edNic->text()));
    cbSaveSettings->setChecked(FNick.SaveSettings());
}

// Called from done, which has already turned away a blank nick. The short form leaves the history
// settings and SaveSettings untouched.
void TNickDialog::StoreToSettings() {
    FNick.UserName.Set(TrimmedNick().toStdU16String());
    FNick.UserGender.Set(rbMale->isChecked() ? 0 : rbFemale->isChecked() ? 1 : 2);
    if (FNickOnly)
        return;
    FHistorySettings.Enabled.Set(cbEnableHistory->isChecked());
    // Stored as typed, unlike the nick, which is trimmed.
    FHistorySettings.FileName.Set(edHistoryFileName->text().toStdU16String());
    FNick.SaveSettings.Set(cbSaveSettings->isChecked());
}

QString TNickDialog::TrimmedNick() const {
    return TrimBlanks(edNic->text());
}

// A blank nick is reported too, as an empty text, and disables the button.
void TNickDialog::NickChanged() {
    const QString nick = TrimmedNick();
    if (FNick.ShowNicAtStatusbar() && OnShowNick)
        OnShowNick(nick);
    btRegister->setEnabled(!nick.isEmpty());
}

void TNickDialog::HistoryEnabledChanged() {
    const bool on = cbEnableHistory->isChecked();
    lblHistoryFileName->setEnabled(on);
    EnableSpinEdit(edHistoryFileName, on);
    btHistoryFileSelect->setEnabled(on);
}

void TNickDialog::SelectHistoryFile() {
    // The field takes whatever the hook returns, so to leave it unchanged a hook must hand the
    // current name back.
    if (FHistoryHooks.ChooseHistoryFile)
        edHistoryFileName->setText(FHistoryHooks.ChooseHistoryFile(edHistoryFileName->text()));
}

void TNickDialog::done(int result) {
    // However the close is asked for (OK, Enter, the close box, Esc), a blank nick keeps the dialog open.
    if (TrimmedNick().isEmpty())
        return;
    // Stored before the base class ends exec, so the caller of ShowModal finds the new values.
    // Accepting and rejecting both pass here: Esc saves the edits just as OK does.
    StoreToSettings();
    QDialog::done(result);
}

bool TNickDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edNic && event->type() == QEvent::KeyPress) {
        // The character produced is compared, not the key code, so the keyboard layout does not
        // matter. Returning true keeps the key from the field.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed == QLatin1String(",") || typed == QLatin1String("<") || typed == QLatin1String(">")) {
            if (Beep)
                Beep();
            return true;
        }
    } else if (watched == edHistoryFileName) {
        if (event->type() == QEvent::FocusIn) {
            // After the line edit's own focus handling, which may place the caret.
            QMetaObject::invokeMethod(edHistoryFileName, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut) {
            if (TrimBlanks(edHistoryFileName->text()).isEmpty() && FHistoryHooks.DefaultHistoryFile)
                edHistoryFileName->setText(FHistoryHooks.DefaultHistoryFile());
        }
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A left press in the nick field gets here as well; it has no tag, the missing property
        // reads as 0, and the press goes on to the field.
        QRadioButton* radio = nullptr;
        switch (watched->property(kTagProperty).toInt()) {
        case 1:
            radio = rbUndefined;
            break;
        case 2:
            radio = rbMale;
            break;
        case 3:
            radio = rbFemale;
            break;
        default:
            break;
        }
        if (radio) {
            // The radio buttons share a parent, so checking one unchecks the others.
            radio->setChecked(true);
            radio->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murmex
