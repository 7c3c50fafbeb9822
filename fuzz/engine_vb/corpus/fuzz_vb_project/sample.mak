SRC\MAIN.FRM
src/util.bas
GRID.VBX
forms.v2/Old.frm
src/Stack.CLS
ProjWinSize=152,402,248,215
