// The game: placeholder until the SDL platform lands.
int main() { return 0; }
