#pragma once

#include <QMetaType>

#include "base/filelistselection.h"

// The panel's selection travels in signals; declared once here so every header that carries it
// sees the declaration before any moc output instantiates the type.
Q_DECLARE_METATYPE(trackfold::FileListSelection)
