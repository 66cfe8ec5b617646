#pragma once
// Saving and restoring the main window's placement: its normal rectangle and maximized state, the open
// message page, the editor area's height and the contact list's width or collapsed state. Generic over
// the widgets it is handed, so the main window keeps its own structure.
#include "windowrules/WindowPlacement.h"

#include <Qt>

#include <functional>

class QSplitter;
class QTabWidget;
class QWidget;

namespace murmex {

// The controls the saved layout touches. Any of them may be missing; that part is then left alone.
struct TPlacementParts {
    QWidget* Window = nullptr;            // the main window
    QTabWidget* Pages = nullptr;          // the Conference and Private pages
    QSplitter* EditorSplitter = nullptr;  // holds EditorArea; its neighbour pane gives or takes the height
    QWidget* EditorArea = nullptr;        // the message editor with its toolbar
    QSplitter* ContactSplitter = nullptr; // holds ContactPanel; its neighbour pane gives or takes the width
    QWidget* ContactPanel = nullptr;      // the contact list panel
    QWidget* UnhideButton = nullptr;      // shown exactly while the contact list is collapsed
    int ContactMinimum = 30;              // the contact splitter's minimum: at or below it the list collapses
    std::function<void()> ContactSplitterMoved; // the window's handler of a contact splitter move
};

// The placement as the window shows it now; the normal rectangle in primary work-area coordinates.
TWindowPlacement CapturePlacement(const TPlacementParts& parts);
// Gives the window its saved normal rectangle, moved and if need be shrunk so that all of it, frame
// included, lies inside a work area.
void ApplyNormalRect(QWidget* window, const TWindowPlacement& placement);
// Maximizes when saved so, then opens the saved page and sizes the editor area and the contact list;
// a collapsed list is collapsed again through the window's own splitter handler.
// Once the window manager has framed a shown, normal window: the same rule on where it is now, frame
// included. False while the frame is not known yet.
bool KeepFramedWindowInside(QWidget* window);
void ApplyLayout(const TPlacementParts& parts, const TWindowPlacement& placement);

// Sets one pane of a splitter to size pixels along the splitter, the neighbour pane taking the difference.
// Without a splitter (or when the pane is not in it) the pane itself is resized along the given direction.
void SetPaneSize(QSplitter* splitter, QWidget* pane, int size, Qt::Orientation along);

} // namespace murmex
