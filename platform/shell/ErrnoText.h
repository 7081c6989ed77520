#pragma once

#include <QString>

// The disk of the path that a failed call worked on, for the reasons that name it.
enum class Disk { Origin, Destination };

// The system's reason for a failed file call, in Portuguese, for the layer's error box.
QString errnoText(int error, Disk disk);
