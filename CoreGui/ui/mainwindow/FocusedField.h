#pragma once
// The line edit of the numeric field that has keyboard focus, for the edit commands that act
// on the field's text instead of on shapes; null when the focus is elsewhere.

class QLineEdit;

QLineEdit *focusedFieldLineEdit();
