#include "window/application.h"
#include "window/main_window.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Form1 form(Services::desktop());
    return app.run(form);
}
