#pragma once

#include <QStringList>

class QQuickItem;
class QQuickWindow;

// Checks the window as it is drawn now, the way a screen reader and a reader of the screen
// meet it, and returns one line per problem (empty when there is none):
// - an item that takes keyboard focus or can be pressed, a dialog or a screen (page) has no
//   accessible name;
//   An item counts as taking focus when Tab reaches it or when its accessible state offers it
//   as focusable; items marked Accessible.ignored are skipped with what they hold;
// - a button that shows a running busy indicator does not report itself busy and unavailable,
//   or still offers actions;
// - a list holds the keyboard but its current row is not where the focus is, or is not
//   reported selected, or has no name;
// - a password field exposes text to assistive technology (its value or its text interface);
// - a text is too faint against what is drawn behind it: under 4.5:1, or under 3:1 for text
//   of 18 px and larger, bold text of 14 px and larger, and icon glyphs.
// What is behind a text is worked out from the scene, not from pixels (the headless platform
// leaves out Material's layered backgrounds): the window's colour under every filled
// rectangle drawn before the text at its centre. Only what can be seen counts: with a modal
// popup open, only the popups; text under a mostly opaque rectangle drawn after it is
// skipped. Disabled controls are not held to contrast.
QStringList auditScreen(QQuickWindow *window);

// True when a text item draws its text as it is, tags included, rather than as markup: the
// width it asks for is that of the literal text.
bool drawsTextLiterally(QQuickItem *text);
