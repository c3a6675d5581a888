#include "app/pozadi.h"

#include "app/main.h"

TForm2* Form2 = nullptr;

const TPublishedTable* TForm2::Published() const {
    static const TPublishedTable table = TPublishedTable().Handler("FormActivate", &TForm2::FormActivate);
    return &table;
}

// Clicking the background brings the demonstration back on top at once.
void TForm2::FormActivate(TObject*) {
    Form1->Show();
    Form1->BringToFront();
}
