#pragma once

#include <QString>

// The system's reason for a failed file call, in Portuguese, for the layer's error box.
QString errnoText(int error);
