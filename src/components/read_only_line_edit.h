#pragma once

class QLineEdit;

// Makes a line edit read-only (or writable again) for the keyboard and for screen readers
// alike. Qt reports a read-only line edit as editable as well, so assistive technology offers
// to type into it; here a read-only one reads as a text field that cannot be changed: read-only,
// not editable, its text selectable and readable, with no way to edit it.
void setLineEditReadOnly(QLineEdit* edit, bool readOnly);
