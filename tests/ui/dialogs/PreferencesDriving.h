#pragma once
// Driving the Preferences dialog as a user does, with mouse and key events on its controls; shared by the
// dialog's own tests and the program's.
#include "persist/ConfigStore.h"
#include "support/TempDir.h"
#include "ui/dialogs/preferences/PreferencesDialog.h"
#include "ui/widgets/FloatSpinEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QString>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace murmex::test {

// The page a control sits on is shown first: only a shown control takes a click.
inline void ShowPageOf(TPreferencesDialog& dialog, QWidget* control) {
    for (int i = 0; i < dialog.pcPref->count(); ++i)
        if (dialog.pcPref->widget(i)->isAncestorOf(control))
            dialog.pcPref->setCurrentIndex(i);
}

// On the box itself: a check box reacts only to clicks on its box and caption.
inline void Tick(TPreferencesDialog& dialog, QCheckBox* box) {
    ShowPageOf(dialog, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

inline void SetChecked(TPreferencesDialog& dialog, QCheckBox* box, bool on) {
    if (box->isChecked() != on)
        Tick(dialog, box);
}

inline void Click(TPreferencesDialog& dialog, QAbstractButton* button) {
    ShowPageOf(dialog, button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces a line edit's text by typing, leaving the focus in it.
inline void TypeInto(TPreferencesDialog& dialog, QLineEdit* edit, const QString& text) {
    ShowPageOf(dialog, edit);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void TypeInto(TPreferencesDialog& dialog, TFloatSpinEdit* spin, const QString& text) {
    TypeInto(dialog, spin->Edit(), text);
}

// Everything a store holds, to compare before and after.
inline std::vector<std::u16string> Snapshot(const TConfigStore& store) {
    std::vector<std::u16string> values;
    for (const TConfigValue& v : store.Values())
        values.push_back(v.StrValue + u'|' + static_cast<char16_t>(u'0' + v.BoolValue) + u'|' +
                         QString::number(v.Value).toStdU16String());
    return values;
}

// A language file: UTF-16LE with its mark, CR LF lines, four-digit keys. Returns its path.
inline std::string WriteLanguageFile(const std::string& folder, const std::string& fileName,
                                     const std::map<int, std::u16string>& texts) {
    std::u16string content;
    for (const auto& [number, text] : texts) {
        char key[8];
        std::snprintf(key, sizeof key, "%04d", number);
        for (const char* c = key; *c; ++c)
            content += static_cast<char16_t>(*c);
        content += u"=" + text + u"\r\n";
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : content) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    const std::string path = folder + fileName;
    WriteWholeFile(path, bytes);
    return path;
}

} // namespace murmex::test
