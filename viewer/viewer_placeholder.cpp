// Placeholder until the viewer logic lands.
