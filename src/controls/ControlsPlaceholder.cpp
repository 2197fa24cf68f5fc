// Keeps the controls library non-empty until its first control lands.
