/*
 * Connects the window's controls to the model of the two rods. The cross-section sliders set each
 * rod's thickness and captions, the speed slider sets TickStep, and each Timer1 event advances the
 * ticks, reads both rods at their slider positions and shows the results as text and bar widths.
 * Start locks the cross-section sliders; the end of the run or Reset frees them.
 */
#include "app/main.h"

#include "forms/Platform.h"
#include "forms/Text.h"
#include "model/Model.h"

TForm1* Form1 = nullptr;

// Ties the names used in a layout to members of the class. The entries are pointers to members, so
// one static table, built on the first call, serves every instance. A new control or handler needs
// an entry here, spelled as the layout spells it.
const TPublishedTable* TForm1::Published() const {
    static const TPublishedTable table = TPublishedTable()
        .Field("Image1", &TForm1::Image1)
        .Field("Shape1", &TForm1::Shape1)
        .Field("Shape2", &TForm1::Shape2)
        .Field("lblHT", &TForm1::lblHT)
        .Field("lblt1", &TForm1::lblt1)
        .Field("lblDT", &TForm1::lblDT)
        .Field("lblt2", &TForm1::lblt2)
        .Field("Label5", &TForm1::Label5)
        .Field("Label6", &TForm1::Label6)
        .Field("Teplo1", &TForm1::Teplo1)
        .Field("Teplo2", &TForm1::Teplo2)
        .Field("Timer1", &TForm1::Timer1)
        .Field("Button1", &TForm1::Button1)
        .Field("Button2", &TForm1::Button2)
        .Field("Button3", &TForm1::Button3)
        .Field("Image2", &TForm1::Image2)
        .Field("lblNazev1", &TForm1::lblNazev1)
        .Field("Label1", &TForm1::Label1)
        .Field("lblNazev2", &TForm1::lblNazev2)
        .Field("Label3", &TForm1::Label3)
        .Field("GroupBox1", &TForm1::GroupBox1)
        .Field("trcS1", &TForm1::trcS1)
        .Field("Label2", &TForm1::Label2)
        .Field("Label4", &TForm1::Label4)
        .Field("GroupBox2", &TForm1::GroupBox2)
        .Field("trcS2", &TForm1::trcS2)
        .Field("Label7", &TForm1::Label7)
        .Field("Label8", &TForm1::Label8)
        .Field("Label9", &TForm1::Label9)
        .Field("Label10", &TForm1::Label10)
        .Field("Label11", &TForm1::Label11)
        .Field("Label12", &TForm1::Label12)
        .Field("Label13", &TForm1::Label13)
        .Field("TrackBar1", &TForm1::TrackBar1)
        .Field("KomCerNop", &TForm1::KomCerNop)
        .Field("KomNop", &TForm1::KomNop)
        .Field("KomCer", &TForm1::KomCer)
        .Field("Kom", &TForm1::Kom)
        .Field("Image21", &TForm1::Image21)
        .Field("Image22", &TForm1::Image22)
        .Handler("FormCreate", &TForm1::FormCreate)
        .Handler("Button1Click", &TForm1::Button1Click)
        .Handler("Button2Click", &TForm1::Button2Click)
        .Handler("Button3Click", &TForm1::Button3Click)
        .Handler("trcS1Change", &TForm1::trcS1Change)
        .Handler("trcS2Change", &TForm1::trcS2Change)
        .Handler("TrackBar1Change", &TForm1::TrackBar1Change)
        .Handler("Timer1Timer", &TForm1::Timer1Timer)
        .Handler("Image2Click", &TForm1::Image2Click)
        .Handler("FormCloseQuery", &TForm1::FormCloseQuery)
        .Handler("Image21Click", &TForm1::Image21Click)
        .Handler("Image22Click", &TForm1::Image22Click)
        .Handler("Image21MouseEnter", &TForm1::Image21MouseEnter)
        .Handler("Image21MouseLeave", &TForm1::Image21MouseLeave)
        .Handler("Image22MouseEnter", &TForm1::Image22MouseEnter)
        .Handler("Image22MouseLeave", &TForm1::Image22MouseLeave);
    return &table;
}

void TForm1::FormCreate(TObject*) {
    // Painting off screen first keeps the bars and readings from flickering as timer events change
    // them.
    SetDoubleBuffered(true);
    SetColor(RGB(247, 247, 239));
    // The change handlers are called by hand so that captions, spoken values and rod heights agree
    // with the sliders' initial positions before anything is moved.
    trcS1Change(this);
    trcS2Change(this);
    TrackBar1Change(this);
    // Comes after TrackBar1Change and so replaces the step it may have set; 1.0 holds until the
    // speed slider next changes.
    TickStep = 1.0f;
}

// Shared by both cross-section sliders. It clears both heated bars, since what they showed
// belonged to the earlier setting, and refreshes both rods even though only one slider moved.
void TForm1::CrossSectionChanged(TTrackBar* slider, TLabel* unitText, TLabel* exponent) {
    const char separator = RegionalDecimalSeparator();
    slider->SetAccessibleValue(CrossSectionSpokenText(slider->Position(), separator));
    unitText->SetCaption(CrossSectionUnitText(slider->Position(), separator));
    // The exponent "2" follows the text, whatever its width.
    exponent->SetLeft(unitText->Left() + unitText->Width() + 2);
    SizeRods();
    Teplo1->SetWidth(0);
    Teplo2->SetWidth(0);
    ShowCrossSections();
}

void TForm1::trcS1Change(TObject*) { CrossSectionChanged(trcS1, Label4, Label11); }
void TForm1::trcS2Change(TObject*) { CrossSectionChanged(trcS2, Label8, Label12); }

// A thinner rod shrinks towards its top edge.
void TForm1::SizeRods() {
    // A rod's body and its heated bar get the same height, so the bar covers the full thickness of
    // the rod.
    const int upper = RodThickness(trcS1->Position());
    Shape1->SetHeight(upper);
    Teplo1->SetHeight(upper);
    const int lower = RodThickness(trcS2->Position());
    Shape2->SetHeight(lower);
    Teplo2->SetHeight(lower);
}

void TForm1::ShowCrossSections() {
    lblNazev1->SetCaption(CrossSectionText(trcS1->Position(), RegionalDecimalSeparator()));
    lblNazev2->SetCaption(CrossSectionText(trcS2->Position(), RegionalDecimalSeparator()));
}

// Start does not look at the timer's state: pressed during a run, it begins again from tick zero.
void TForm1::Button1Click(TObject*) {
    Timer1->SetEnabled(true);
    Button2->SetEnabled(true);
    ElapsedTicks = 0;
    SizeRods();
    ShowCrossSections();
    // Timer1Timer reads the slider positions anew at each event, so moving one during a run would
    // change the rod halfway through, and its change handler would blank the bars.
    trcS1->SetEnabled(false);
    trcS2->SetEnabled(false);
}

// The timer's own state decides between pausing and continuing. ElapsedTicks is left alone, so a
// continued run goes on from the tick where it stopped, and the sliders stay locked meanwhile.
void TForm1::Button2Click(TObject*) {
    if (Timer1->Enabled()) {
        Timer1->SetEnabled(false);
        Button2->SetCaption("Pokra\xE8ovat");  // Windows-1250
    } else {
        Timer1->SetEnabled(true);
        Button2->SetCaption("Pauza");
    }
}

// Reset works from a running, paused or finished run. TickStep is not touched, so the chosen speed
// carries over to the next run.
void TForm1::Button3Click(TObject*) {
    Timer1->SetEnabled(false);
    Button2->SetCaption("Pauza");
    // This button toggles the timer, so left enabled it could start a run without going through
    // Start, with the sliders still unlocked.
    Button2->SetEnabled(false);
    Teplo1->SetWidth(1);
    Teplo2->SetWidth(1);
    ElapsedTicks = 0;
    lblHT->SetCaption(ClearedTemperatureText);
    lblt1->SetCaption(ClearedTimeText);
    lblDT->SetCaption(ClearedTemperatureText);
    lblt2->SetCaption(ClearedTimeText);
    trcS1->SetEnabled(true);
    trcS2->SetEnabled(true);
}

void TForm1::TrackBar1Change(TObject*) {
    TrackBar1->SetAccessibleValue(SpeedSpokenText(TrackBar1->Position()));
    // StepForSpeed may give no value for a position; the previous step then stays. A new step
    // takes effect even while a run is going on.
    if (auto step = StepForSpeed(TrackBar1->Position())) TickStep = *step;
}

// Shows one rod's reading. The heated length is dereferenced only when the rod is not saturated,
// so ReadRod must supply it in that case; a saturated rod takes the whole width of its body
// instead.
void TForm1::ShowReading(const RodReading& reading, TLabel* temperature, TShape* heated, TLabel* time,
                         const TShape* body) {
    temperature->SetCaption(reading.temperatureText);
    if (reading.saturated) {
        time->SetCaption(reading.timeText);
        heated->SetWidth(body->Width());
    } else {
        heated->SetWidth(*reading.heatedLength);
        time->SetCaption(reading.timeText);
    }
}

void TForm1::Timer1Timer(TObject*) {
    // The ticks advance once, before both readings, so the two rods are shown at the same moment.
    AdvanceTicks();
    const char separator = RegionalDecimalSeparator();  // read once an event
    const RodReading upper = ReadRod(trcS1->Position(), separator);
    ShowReading(upper, lblHT, Teplo1, lblt1, Shape1);
    const RodReading lower = ReadRod(trcS2->Position(), separator);
    ShowReading(lower, lblDT, Teplo2, lblt2, Shape2);
    // Checked after both readings are on screen, so the final values stay visible when the timer
    // stops. The pause button goes off with it, as it would otherwise start the timer again past
    // the end.
    if (RunFinished(upper, lower)) {
        Timer1->SetEnabled(false);
        Button2->SetEnabled(false);
        trcS1->SetEnabled(true);
        trcS2->SetEnabled(true);
    }
}

void TForm1::Image2Click(TObject*) { rtl::exit(0); }

// Any attempt to close the window ends the program at once.
void TForm1::FormCloseQuery(TObject*, bool&) { rtl::exit(0); }

// The commentary plays in the background; starting it again begins anew.
void TForm1::Image21Click(TObject*) { PlaySoundA("AUDIO1", HInstance, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT); }
// A null sound name stops the commentary that is playing. Image21Click starts it with SND_ASYNC,
// which returns at once, so this click can be handled while the sound goes on.
void TForm1::Image22Click(TObject*) { PlaySoundA(nullptr, nullptr, 0); }

// The picture buttons light up red under the pointer.
void TForm1::Image21MouseEnter(TObject*) { Image21->SetPicture(KomCer->Picture()); }
// Kom and KomCer act as the store for the normal and lit pictures; only Image21 changes.
void TForm1::Image21MouseLeave(TObject*) { Image21->SetPicture(Kom->Picture()); }
void TForm1::Image22MouseEnter(TObject*) { Image22->SetPicture(KomCerNop->Picture()); }
void TForm1::Image22MouseLeave(TObject*) { Image22->SetPicture(KomNop->Picture()); }
