/*
 * Declares a form whose controls and event handlers are public members, so that the table from
 * Published can bind them by name. The handlers use the control pointers without a null check, so
 * the layout must have filled them before the first event. Private helpers hold the work that both
 * rods share.
 */
#pragma once
// The demonstration window: two rods, their readings, the run controls and
// the commentary buttons.
#include "app/Obrazky.h"
#include "forms/Button.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/Shape.h"
#include "forms/Timer.h"
#include "forms/TrackBar.h"

// A forward declaration is enough, as only a reference to it is used below.
struct RodReading;

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const override { return "TForm1"; }
    // A control or handler renamed here must be changed in this table too.
    const TPublishedTable* Published() const override;

    TImage* Image1 = nullptr;
    // Shape1 is the upper rod's body and Teplo1 its heated part, with lblHT and lblt1 for
    // temperature and time; Shape2, Teplo2, lblDT and lblt2 do the same for the lower rod.
    TShape* Shape1 = nullptr;
    TShape* Shape2 = nullptr;
    TLabel* lblHT = nullptr;
    TLabel* lblt1 = nullptr;
    TLabel* lblDT = nullptr;
    TLabel* lblt2 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TShape* Teplo1 = nullptr;
    TShape* Teplo2 = nullptr;
    TTimer* Timer1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TImage* Image2 = nullptr;
    TLabel* lblNazev1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* lblNazev2 = nullptr;
    TLabel* Label3 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TTrackBar* trcS1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TTrackBar* trcS2 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* Label11 = nullptr;
    TLabel* Label12 = nullptr;
    TLabel* Label13 = nullptr;
    TTrackBar* TrackBar1 = nullptr;
    // Picture sources for the hover effect: Image21 switches between Kom and KomCer, Image22
    // between KomNop and KomCerNop.
    TImage* KomCerNop = nullptr;
    TImage* KomNop = nullptr;
    TImage* KomCer = nullptr;
    TImage* Kom = nullptr;
    TImage2* Image21 = nullptr;
    TImage2* Image22 = nullptr;

    void FormCreate(TObject* sender);
    void Button1Click(TObject* sender);
    void Button2Click(TObject* sender);
    void Button3Click(TObject* sender);
    void trcS1Change(TObject* sender);
    void trcS2Change(TObject* sender);
    void TrackBar1Change(TObject* sender);
    void Timer1Timer(TObject* sender);
    void Image2Click(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void Image21Click(TObject* sender);
    void Image22Click(TObject* sender);
    void Image21MouseEnter(TObject* sender);
    void Image21MouseLeave(TObject* sender);
    void Image22MouseEnter(TObject* sender);
    void Image22MouseLeave(TObject* sender);

private:
    void CrossSectionChanged(TTrackBar* slider, TLabel* unitText, TLabel* exponent);
    void SizeRods();
    void ShowCrossSections();
    // Static because it works only on the controls passed in, one rod's set per call.
    static void ShowReading(const RodReading& reading, TLabel* temperature, TShape* heated,
                            TLabel* time, const TShape* body);
};

// TForm2::FormActivate reaches this window through the pointer to bring it forward.
extern TForm1* Form1;
