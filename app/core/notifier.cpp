// Gives the Notifier base its meta-object (moc runs on headers that have a
// source file of the same name).
#include "core/notifier.h"

#include "moc_notifier.cpp"
