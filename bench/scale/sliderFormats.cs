// n text-edit sliders whose format asks for a billion digits, as a saved
// GUI file may, each made and showing a number.
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %slider[%i] = new GuiTextEditSliderCtrl() { format = "%.999999999f"; range = "0 1"; text = "0.5"; };
%made = getRealTime() - %start;
benchDone("made " @ %made);
