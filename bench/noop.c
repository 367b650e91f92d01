/* The smallest program there is: the start-up floor. */
int main(void) { return 0; }
