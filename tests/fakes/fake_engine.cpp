// Placeholder until the scripted fake engine lands: exits at once.
int main() { return 0; }
