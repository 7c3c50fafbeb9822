VERSION 5.00
Begin VB.UserControl ctlMeter
   ClientHeight    =   450
End
Attribute VB_Name = "ctlMeter"
Option Explicit

Public Function –Ú·‚è() As Long: –Ú·‚è = 10: End Function

Public Sub XV()
    Refresh
End Sub
