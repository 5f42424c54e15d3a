// JSON parameter expressions.
