// The library's shared helpers.
