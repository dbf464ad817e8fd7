// Compiles the test programs' precompiled headers once; the program itself does nothing.
int main() {
    return 0;
}
