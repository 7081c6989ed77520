# Installation rules: the binary, the desktop entry, icons, example settings.
