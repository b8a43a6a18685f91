/* Declared and called, but written nowhere: neither a program nor a DLL that calls it may link. */
int neverWritten(int value);

int callsWhatIsNeverWritten(int value) {
    return neverWritten(value) + 1;
}

int main(void) {
    return callsWhatIsNeverWritten(0);
}
