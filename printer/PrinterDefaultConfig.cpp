// Filled in by the change that builds PrinterDefaultConfig.
