VERSION 4.00
Begin VB.Form frmMain
End
Private Sub Form_Load()
End Sub
