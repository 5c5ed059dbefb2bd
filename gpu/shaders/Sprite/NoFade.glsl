float fadeAmount() { return 0.0; }
