// Keeps every area library non-empty.
