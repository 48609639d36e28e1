// Every layout the program writes or reads with is accepted: the table is
// built at compile time (each entry is checked there), and the same texts
// pass the run-time check and can be applied without values.
#include <gtest/gtest.h>

#include <string>

#include "fortio/fortio.h"

namespace kw::fio {
namespace {

// The layouts of the program. Where a heading takes its K-label or a
// transition row its label at run time, the variants are listed.
constexpr Layout kProgramLayouts[] = {
    "(//'          PROGRAM KWOLAN 2'/'          CALCULATES THERMODYNAMIC PROPERTIES OF REACTIONS'/'          FOR MINERALS,"
        " IONS, GASES AND WATER'///)",
    "(' IS THE DATA FROM: 1) A FILE  2) KEYBOARD  ?    ')",
    "(' FILENAME FOR OUTPUT??   ')",
    "(A25)",
    "(' FILENAME FOR INPUT??   ')",
    "(//130('*')//)",
    "(' TITLE=????   IF TITLE=''STOP'', ROUTINE EXITS'/)",
    "(10A8)",
    "(' LIST: #MINERALS, #AQ. SPECIES, #GASES IN REACTION',' (IGNORE LIQUID WATER)'/)",
    "(' IS LIQUID H20 IN THE REACTION? 1=YES, 0=NO.     ')",
    "(' ARE YOU DEALING WITH WATER AT P>10 KB? 1=YES 0=N0.  ')",
    "(' DO YOU WANT TO:'/'     1) CREATE TABLES OF THERMODYNAMIC DATA'/'     2) SOLVE FOR T(EQ) AT A SERIES OF P''S'/)",
    "(' DO YOU WANT TO SOLVE FOR T(EQ) FOR:'/5X,' 1) SOLID-SOLID OR SOLID+LIQUID WATER REACTIONS'/10X,"
        "' OR SOLID+GAS REACTIONS WITHOUT FUGACITY IN THE'/10X,' LOG K EXPRESSION (THIS IS NORMAL EXECUTION)'/5X,"
        "' 2) SOLIDS+SINGLE GAS AT P AND T'/5X,' 3) T-XCO2 EQM--MUST USE STEAM(1301), NOT LIQ. H2O'/10X,"
        "' ---USES KERRICK&JACOBS PROPS FOR CO2-H2O MIXTURES'/)",
    "(' DO YOU WANT A TEMPERATURE SEARCH ECHO?   1=YES  0=NO ')",
    "(' SET ICON (INTEGER)'//' 1=INCREMENT P AND T AND PRINT ISOBARIC TABLES'/' 2=INCREMENT P AND T AND PRINT ISOTHERMAL TABLES'/' 3=ISOCHORIC TABLES...DO NOT USE--WON''T WORK!!'/' 4=INCREMENT ALONG LIQ-VAP EQM CURVE FOR H20 FROM 0-370 DEG. C'/' 5=INCREMENT P AND T  AND PRINT RESULTS FOR ALL P AND T'/' 6=READ P-T LIST AND PRINT RESULTS FOR ALL P AND T'/)",
    "('1',10X,'ISOCHORIC OPTION DOES NOT WORK - ICON = 3 IS NG'/)",
    "(' SET PMIN,PMAX,PINCREMENT (BARS),TMIN,TMAX AND TINC'/' (DEGREES C). THESE ARE REAL NUMBERS!'/' **IF LIQ H2O IN REACTION,"
        " TMAX MUST BE LESS THAN 1000.0**'/)",
    "(' SET T INCREMENT     ')",
    "(' LIST A P,T PAIR AS REAL NUMBERS. TYPE -1.0 TO QUIT  ')",
    "(I4,5X,3A4,A3,5X,8A4/5X,4F15.0/5X,5F10.0)",
    "(5X,F10.0)",
    "(I4,1X,A4,A1,3F15.0/5X,4F15.0/5X,4F15.0)",
    "(I4,5X,3A4,A3,5X,8A4/5X,4F15.0/5X,5F9.0,4F7.0)",
    "(I4,1X,5F9.0,4F7.0)",
    "(10X,'INDEX ERROR-- THE',I5,'TH MINERAL IS NOT A TRANSITIO  N PHASE -- NTR=',I5/)",
    "(' LIST REACTION COEFFICIENTS (REAL,AND NEG. FOR REACTANTS)'/' AND INDEX NUMBERS(INTEGER) FOR MINERALS,"
        "IONS AND GASSES')",
    "(' ENTER COEFFICIENT AND INDEX # FOR PHASE  ',I2,3X)",
    "(' ENTER COEFFICIENT FOR WATER    ')",
    "(////)",
    "(//' ',9A8//)",
    "('1',50X,'.....  DATA ECHO  .....'//)",
    "(10X,'MINERALS'//)",
    "(1X,'INDEX',4X,'NAME',15X,'FORMULA',21X,'G (CAL)',4X,'H (CAL)',3X,'S (CAL)',1X,'V (CC)',4X,"
        "'A',4X,'BX10**3',1X,'CX10**-5','D*10**-3','E*10**5')",
    "(1X,I4,1X,4A4,8A4,2F11.1,2F8.3,5F8.3)",
    "(/10X,'IONS'/)",
    "(1X,'INDEX',1X,'NAME',3X,'G (CAL)',3X,'H (CAL)',2X,'S (CAL)',5X,'A1',8X,'A2',8X,'A3',8X,'A4',"
        "8X,'C1',8X,'C2',5X,'THETA',6X,'OMEGA')",
    "(1X,I4,1X,A4,A1,2F10.1,F8.3,3F10.5,3F10.4,F10.4,F10.5)",
    "(/10X,'GASES'/)",
    "(1X,I4,1X,4A4,8A4,2F11.1,F8.3,F8.1,5F8.3)",
    "(/10X,'MINERALS WITH PHASE TRANSITIONS OR PSUEDO PHASE TRAN SITIONS'/)",
    "(12X,'INDEX',7X,'A',5X,'BX10**3',3X,'CX10**-5',2X,'D*10**-3',1X,'E*10**5',6X,'TRAN T',4X,'TRAN H',"
        "3X,'TRAN V',4X,'SLOPE')",
    "(1X)",
    "(12X,I4,2X,5F10.4,2F10.2,2F10.3)",
    "(/10X,'LIQUID WATER.... (DATA TO BE CALCULATED)')",
    "('1',20X,10A8/5X,100('-'))",
    "(25X,'SPECIES PROPERTIES IN THEIR STANDARD STATE OF 25 DEGREES C AND 1 BAR'/5X,100('-')//45X,"
        "'.....MINERALS....  .')",
    "(/101X,'MAIER-KELLEY POWER FUN. COEF.'/5X,'NAME',10X,'COEF.',7X,'H (CAL)',6X,'S (CAL)',6X,"
        "'G (CAL)',4X,'V (CC/MOL)',6X,'A',7X,'BX10**3',4X,'CX10**-5',3X,'DX10**-3',2X,'EX10**5')",
    "(5X,'----',10X,'-----',6X,'---------',5X,'---------',4X,'---------',2X,'----------',4X,'-----',"
        "5X,'---------',2X,'--------',3X,'--------',2X,'-------')",
    "(1X,3A4,A3,1X,F7.3,3X,F10.0,3X,F10.3,3X,F10.0,3X,F10.5,2X,F10.3,F10.4,1X,F10.3,3X,2(1X,F9.3))",
    "(/48X,'.....IONS.....'/)",
    "(3X,'NAME',12X,'COEF.',3X,'ENTHALPY (CAL)',3X,'ENTROPY (CAL)',3X,'FREE ENERGY (CAL)',3X,'VOLUME (CC/MOL)'/3X,"
        "'----',12X,'-----',3X,'--------------',3X,'-------------',3X,'-----------------',3X,'---------------')",
    "(1X,2A4,8X,F7.3,5X,F10.1,4X,F10.1,10X,F10.1,9X,F10.4)",
    "(/3X,'NAME',14X,'A1',13X,'A2',12X,'A3',12X,'A4',9X,'OMEGA',9X,'THETA',10X,'C1',12X,'C2'/3X,"
        "'----',14X,'--',13X,'--',12X,'--',12X,'--',9X,'-----',9X,'-----',10X,'--',12X,'--')",
    "(1X,A4,A1,10X,8(E12.5,2X))",
    "(/47X,'.....GASES.....'/)",
    "(/48X,'.....H2O.....'/)",
    "(/13X,'..... HIGH PRESSURE H2O PROPERTIES HAVE BEEN USED ABOVE 10 KB .....')",
    "('-')",
    "(/3X,6(E14.6,6X))",
    "(//30X,'FUGACITY COEFFICENTS ARE LISTED IN THIS',' ORDER')",
    "(//40X,' GAS NUMBER',I3,' = ',I5)",
    "('1',10X,100('-')/20X,10A8/11X,100('-')//)",
    "(/1X,I1,1X,9A8)",
    "('   P      T      dCp(T,P)','    dH(T,P)     dS(T,P)     dG(T,P)    logK(T,P)  dV(T,P)','     fug.coefficient(s)')",
    "(/1X,'PRES (BARS)',3X,'TEMP (DEG C)',4X,'DELTA CP',5X,'DELTA H(T,P)',3X,'DELTA S(T,P)',3X,"
        "'DELTA G(T,P)',4X,' LN K(T,P)',4X,'DELTA V(T,P)',3X,'FUGACITY'/1X,11('-'),3X,12('-'),2X,12('-'),"
        "3X,12('-'),3X,12('-'),3X,12('-'),4X,10('-'),4X,12('-'),3X,8('-'))",
    "(/1X,'PRES  (BARS)',3X,'TEMP (DEG C)',5X,'DELTA CP',6X,'DELTA H(T,P)',4X,'DELTA S(T,P)',4X,"
        "'DELTA G(T,P)',5X,' LN K(T,P)',5X,'DELTA V(T,P)'/1X,12('-'),3X,12('-'),3X,12('-'),4X,12('-'),"
        "4X,12('-'),4X,12('-'),5X,10('-'),5X,12('-'))",
    "(/1X,F9.3,5X,F9.1,3X,6(E16.6))",
    "(/1X,F9.3,4X,F9.1,3X,7(E15.6))",
    "(/1X,F9.3,4X,F9.1,2X,6(E16.6),1X,E10.4,4(/122X,E10.4))",
    "(1X,2F7.1,11(E12.4))",
    "(//' OUT OF FIR REGION.  NEW DIELECTRIC CONSTANT NOT CALC'/'LAST VALUE AT ',F7.1,' DEG. AND ',"
        "F8.2,' KB. E= ',F8.3)",
    "(' P= ',F8.2,'  T= ',F8.2,'  dG= ',E14.7,' LogK= ',E14.7)",
    "(' P= ',F8.2,'  T= ',F8.2,'  dG= ',E14.7,'  lnK= ',E14.7)",
    "(/5X,50('X'),' CLAPYRON SLOPES HAVE CROSSED ',40('X'))",
    "(2X,20('X'),' PRESSURE INTEGRAL HAS CROSSED 3 TRANSITION BOUNDARIES -- COMPUTATION BELOW INCORRECT',"
        "15('X'))",
    "(/1X,55('.'),2X,'TRANSITION NO.',I2,2X,55('.'))",
    "(' CALCULATE T(EQ) AT SPECIFIED P. ICON MUST=1'///)",
    "(' SET PMIN,PMAX,PINC(BARS),TMIN,TMAX (DEGREES C), AND',' LN K (NON-GAS)  AS REAL NUMBERS'/' **** 325.0<T<1050.0 FOR CO2 (& H2O) USING KERRICK'/' AND JACOBS SUBROUTINE IN KWOLANT  ****'/)",
    "(/' LN K(SOLIDS)= ',F8.4)",
    "(' P=',F8.1,' BARS')",
    "(F7.1,3X,F7.1)",
    "(' T=',F9.3,' LN  K=',F8.2)",
    "(///10X,'LN K OF',F8.3,'   NOT BETWEEN',F9.2,' AND',F9.2,' DEGREES C'/10X,'LN K(T1) =',E14.7,"
        "5X,'LN K(T2) =',E14.7)",
    "(' ENTER XCO2(MIN), XCO2(MAX), AND XCO2(INC)    ')",
    "(' XCO2= ',F7.3)",
    "(' T= ',F8.2,'  G/RT= ',F10.6,'  LN K= ',F10.6,' DIFFERENCE= ',F10.6)",
    "(///10X,'LOGK OF',2F8.3,'   NOT BETWEEN',F9.2,' AND',F9.2,' DEGREES C'/10X,'LOGK(T1) =',E14.7,"
        "5X,'LOGK(T2) =',E14.7)",
    "(F6.0,3X,F6.0)",
    "(F6.0,3X,F4.2)",
    "(//5X,100('-')/35X,'REACTION PROPERTIES AT 25 DEGREES C AND 1 BAR'/5X,100('-')///5X,'ENTHALPY (CAL)',"
        "5X,'ENTROPY (CAL)',6X,'FREE ENERGY (CAL)',3X,'DELTA VOL (CC/MOL)',4X,'HEAT CAPACITY',11X,' LN K')",
    "(//5X,100('-')/35X,'REACTION PROPERTIES AT 25 DEGREES C AND 1 BAR'/5X,100('-')///5X,'ENTHALPY (CAL)',"
        "5X,'ENTROPY (CAL)',6X,'FREE ENERGY (CAL)',3X,'DELTA VOL (CC/MOL)',4X,'HEAT CAPACITY',11X,'LOG K')",
    "(//5X,100('-')/35X,'REACTION PROPERTIES AT 25 DEGREES C AND 1 BAR'/5X,100('-')///5X,'ENTHALPY (CAL)',"
        "5X,'ENTROPY (CAL)',6X,'FREE ENERGY (CAL)',3X,'DELTA VOL (CC/MOL)',4X,'HEAT CAPACITY',11X,A)",
    "(/1X,'PRES (BARS)',3X,'TEMP (DEG C)',4X,'DELTA CP',6X,'DELTA H(T,P)',4X,'DELTA S(T,P)',4X,"
        "'DELTA G(T,P)',5X,' LN K(T,P)',5X,'DELTA V(T,P)',2X,'FUG COEF'/1X,11('-'),3X,12('-'),2X,12('-'),"
        "4X,12('-'),4X,12('-'),4X,12('-'),5X,10('-'),5X,12('-'),2X,8('-'))",
    "(/1X,'PRES (BARS)',3X,'TEMP (DEG C)',4X,'DELTA CP',6X,'DELTA H(T,P)',4X,'DELTA S(T,P)',4X,"
        "'DELTA G(T,P)',5X,'LOG K(T,P)',5X,'DELTA V(T,P)',2X,'FUG COEF'/1X,11('-'),3X,12('-'),2X,12('-'),"
        "4X,12('-'),4X,12('-'),4X,12('-'),5X,10('-'),5X,12('-'),2X,8('-'))",
    "(/1X,'PRES (BARS)',3X,'TEMP (DEG C)',4X,'DELTA CP',6X,'DELTA H(T,P)',4X,'DELTA S(T,P)',4X,"
        "'DELTA G(T,P)',5X,A,5X,'DELTA V(T,P)',2X,'FUG COEF'/1X,11('-'),3X,12('-'),2X,12('-'),4X,12('-'),"
        "4X,12('-'),4X,12('-'),5X,10('-'),5X,12('-'),2X,8('-'))",
    "(1X,'--FIRST TRAN--',14X,F10.2,F10.2,6X,'TEMP=',F6.1,F10.5,2X,F10.3,F10.4,1X,F10.3,4X,F9.3,"
        "1X,F9.3)",
    "(1X,A14,14X,F10.2,F10.2,6X,'TEMP=',F6.1,F10.5,2X,F10.3,F10.4,1X,F10.3,4X,F9.3,1X,F9.3)",
    "(1X,A,14X,F10.2,F10.2,6X,'TEMP=',F6.1,F10.5,2X,F10.3,F10.4,1X,F10.3,4X,F9.3,1X,F9.3)",
    "(/1X,'PRES (BARS)',3X,'TEMP (DEG C)',4X,'DELTA CP',5X,'DELTA H(T,P)',3X,'DELTA S(T,P)',3X,"
        "'DELTA G(T,P)',4X,'LOG K(T,P)',4X,'DELTA V(T,P)',3X,'FUGACITY'/1X,11('-'),3X,12('-'),2X,12('-'),"
        "3X,12('-'),3X,12('-'),3X,12('-'),4X,10('-'),4X,12('-'),3X,8('-'))",
    "('   P      T      dCp(T,P)','    dH(T,P)     dS(T,P)     dG(T,P)     lnK(T,P)  dV(T,P)','     fug.coefficient(s)')",
};

// The checks are non-fatal EXPECTs, so the loop goes on past a bad entry and one run reports each
// text that fails. The entries are plain copies: nothing in this test ties one to the place where
// the program uses it, so a layout changed there has to be changed in the table too, or the old
// text goes on being tested. An entry with a run-time A field, such as the heading that ends in
// 11X,A, stands beside its variants with the label written out.
TEST(FortioLayouts, EveryProgramLayoutParses) {
  // Pins the size of the table, so that an entry dropped or added by accident shows up here;
  // whoever changes the list on purpose must change this number as well. Long layouts are split
  // over several source lines and joined by the compiler because no comma stands between the
  // pieces. Counting source lines or quoted pieces therefore gives too high a figure: the title
  // layout at the top is two pieces but one entry.
  EXPECT_EQ(std::size(kProgramLayouts), 100u);
  for (const Layout& layout : kProgramLayouts) {
    // Feeds the bare text back through the run-time entry point, which reports a malformed layout
    // by throwing std::logic_error, where a constexpr Layout would fail to compile. The result is
    // dropped, since acceptance is all that matters here. This keeps the two routes in agreement:
    // a text the compiler lets through must not be refused when it is handed over at run time. The
    // streamed text names the entry that failed.
    EXPECT_NO_THROW(Layout::runtime(layout.text())) << layout.text();
    // An empty value list is legal for each entry, because output ends quietly at the first field
    // that finds no value instead of throwing. This runs only the part of the layout before that
    // field: for (' T=',F9.3,' LN  K=',F8.2) it gets as far as the literal ' T=', and for
    // (F7.1,3X,F7.1) it stops at once. A pass therefore says nothing about column positions or
    // field widths further along; those need tests with values.
    EXPECT_NO_THROW(format(layout, {})) << layout.text();
  }
}

// Compares exact records, one string per output line without line ends, for a few layouts from the
// table. When no values are left over to restart the layout, the number of records is the number
// of slashes reached plus one. The title layout has 2 + 1 + 1 + 3 = 7 slashes and so gives 8
// records: two empty ones, three lines of text, and three empty ones, the last of them opened by
// the final slash.
TEST(FortioLayouts, ProgramLayoutsWithoutValues) {
  // Literal-only layouts come out whole; the rest stop at the first field.
  EXPECT_EQ(format("(//'          PROGRAM KWOLAN 2'/'          CALCULATES THERMODYNAMIC PROPERTIES OF REACTIONS'/"
                   "'          FOR MINERALS, IONS, GASES AND WATER'///)",
                   {}),
            (std::vector<std::string>{"", "", "          PROGRAM KWOLAN 2",
                                      "          CALCULATES THERMODYNAMIC PROPERTIES OF REACTIONS",
                                      "          FOR MINERALS, IONS, GASES AND WATER", "", "", ""}));
  // Inside a literal two apostrophes stand for one, so ''STOP'' comes out as 'STOP', and the comma
  // after it is text, not a separator between items. The closing slash ends the prompt's record
  // and opens another that nothing fills, which accounts for the empty second string.
  EXPECT_EQ(format("(' TITLE=????   IF TITLE=''STOP'', ROUTINE EXITS'/)", {}),
            (std::vector<std::string>{" TITLE=????   IF TITLE='STOP', ROUTINE EXITS", ""}));
  // The slash closes a first, empty record. In the second, 1X only moves the position, and blanks
  // are written once something follows them; F9.3 has no value, so the record stays "" and does
  // not become " ". The record that was open when output stopped is still returned, hence two
  // strings and not one.
  EXPECT_EQ(format("(/1X,F9.3,5X,F9.1,3X,6(E16.6))", {}), (std::vector<std::string>{"", ""}));
  // Three blanks stand before the 1: two end the literal and the third is the padding of I2, which
  // right-justifies 1 as " 1". The trailing 3X adds nothing, so the prompt ends at the digit. The
  // only value is used up when the closing parenthesis is reached, so there is a single record; a
  // second value would start the layout again on a new one.
  EXPECT_EQ(format("(' ENTER COEFFICIENT AND INDEX # FOR PHASE  ',I2,3X)", {1}),
            (std::vector<std::string>{" ENTER COEFFICIENT AND INDEX # FOR PHASE   1"}));
}

}  // namespace
}  // namespace kw::fio
