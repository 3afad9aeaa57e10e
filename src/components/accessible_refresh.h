#pragma once

class QObject;

// Makes Qt forget the accessible interface it may already have made for the object, so the
// next one comes from the factories installed now. Qt may make an object's interface as soon as
// the object announces a change (always while assistive technology listens), even from inside
// its base class's constructor, and keeps it: a widget whose own factory picks its interface by
// its class, or by a mark set later, calls this once it is complete.
void refreshAccessibleInterface(QObject* object);
