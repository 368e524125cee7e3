// ueberholen: how long it takes, and how much road it needs, for a faster
// vehicle to overtake a slower one while both keep their safety distance.
#include "Application.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    Application application(argc, argv);
    TForm1 window;
    Form1 = &window;
    window.show();
    const int status = application.exec();
    Form1 = nullptr;
    return status;
}
