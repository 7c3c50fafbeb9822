VERSION 5.00
Begin VB.Form frmLedger
   Caption         =   "å≥í†"
   Begin VB.CommandButton cmdPrint
      Caption         =   "àÛç¸"
   End
End
Attribute VB_Name = "frmLedger"
Option Explicit

Private mobjí†ï[ As IReport

Private Sub Form_Load()
    Set mobjí†ï[ = New clsLedger
    mobjí†ï[.ëËñº = "å≥í†"
End Sub

Private Sub cmdPrint_Click()
    mobjí†ï[.àÛç¸
  End Sub

Public Property Get í†ï[() As IReport
    Set í†ï[ = mobjí†ï[
End Property
