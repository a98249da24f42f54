// A chain of operators ending in a constant ("(%a * %one) - 2") gives the
// same result as the same chain in its plain order, to the sign of a NaN
// and of a zero: the compiler may reorder a chain around its constant only
// where no result can tell. The plain order is the same chain ending in a
// variable that holds the constant's value, which no reordering touches.

// Left sides, as texts a variable holds. Every finite one is exact as a
// 32-bit float, the form a variable keeps a number in (2^127 and 2^-126).
$Chains::values = "nan -nan inf -inf 0 -0 1 -2.5 1.7014118346046923e38 1.1754943508222875e-38";
// Constants as a script may spell them.
$Chains::constants = "\"nan\"" TAB "\"-nan\"" TAB "-\"nan\"" TAB "\"inf\"" TAB "\"-inf\"" TAB "1e400" TAB
                     "\"-0\"" TAB "0" TAB "-0" TAB "2" TAB "-2.5" TAB "1.7014118346046923e38" TAB
                     "\"1.1754943508222875e-38\"";
$Chains::ops = "+ - * / < > <= >= == !=";
// Chain links the constant follows. (eval runs in this file's frame: its
// %a, %one, %zero and %c are the only locals of those names here.)
$Chains::lefts = "(%a * %one)" TAB "(%a + %zero)" TAB "(%a - %zero)" TAB "(%a * %one * %one)";

%cases = 0;
%differ = 0;
%shown = "";
for (%v = 0; %v < getWordCount($Chains::values); %v++) {
   %value = getWord($Chains::values, %v);
   for (%k = 0; %k < getFieldCount($Chains::constants); %k++) {
      %constant = getField($Chains::constants, %k);
      for (%o = 0; %o < getWordCount($Chains::ops); %o++) {
         %op = getWord($Chains::ops, %o);
         for (%j = 0; %j < getFieldCount($Chains::lefts); %j++) {
            %left = getField($Chains::lefts, %j);
            // The constant's value as the compiler makes it, kept as a number.
            %setup = "%a = \"" @ %value @ "\"; %one = 1; %zero = 0; %c = " @ %constant @ " * 1; ";
            %chained = eval(%setup @ "return " @ %left SPC %op SPC %constant @ ";");
            %plain = eval(%setup @ "return " @ %left SPC %op @ " %c;");
            %cases++;
            if (%chained !$= %plain) {
               %differ++;
               if (%differ <= 5)
                  %shown = %shown @ "; %a = " @ %value @ ": " @ %left SPC %op SPC %constant @ " gives " @
                           %chained @ ", in the plain order " @ %plain;
            }
         }
      }
   }
}
checkEq("chains whose result differs from the plain order, of " @ %cases @ %shown, %differ, 0);

// The same inside a longer chain and in a global's assignment.
$Chains::x = "1";
%z = 0;
$Chains::r = $Chains::x + %z - "nan" + 1;
checkEq("a longer chain keeps the NaN's sign", $Chains::r, "nan");
checkDone();
