// Benchmarks arrive with the code they measure.
