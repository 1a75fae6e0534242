#pragma once

// What a screen reader gets from two kinds of text items that Qt Quick 6.4 exposes badly:
//
// - Password fields (a TextInput or TextField whose echoMode is not Normal). Qt hides their
//   name but hands their text out as the value and through the text interface. Here such a
//   field is named by its `accessibleName` property (else its placeholder), says it is a
//   password field, and exposes no text at all.
// - Documents (a TextEdit with Accessible.role: Accessible.Document). Qt gives that role no
//   text interface. Here a document is read-only, multi-line and offers its text by character,
//   word, sentence, line and paragraph, with its caret and selection.
// - Busy buttons (AccessibleBusy.busy, accessiblebusy.h): busy and unavailable, no action.
//
// Installs these interfaces ahead of Qt Quick's own; call once before the first QML engine.
void installAccessibleText();
