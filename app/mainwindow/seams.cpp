// The later parts' seams, empty until each part fills its own.

