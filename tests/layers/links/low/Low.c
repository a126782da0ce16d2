/* Returns 0 and includes nothing, so it raises no layer finding. */
int Low(void) {
    return 0;
}
