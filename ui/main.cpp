// Placeholder until the main dialog lands.
#include <cstdio>

int main()
{
    std::puts("Vellomar Utility: the dialog is not built yet.");
    return 0;
}
