#pragma once

#include "burn/core/DriveSelection.h"

class QWidget;

// Runs the recording layer's half of a drive operation off the GUI thread, behind the please-wait box over
// `owner` (centred on the screen without one), so the window keeps painting while drives are scanned.
DriveSelection::Runner LayerRunner(QWidget* owner);
