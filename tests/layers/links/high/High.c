/* Returns 1 and includes nothing, so it raises no layer finding. */
int High(void) {
    return 1;
}
