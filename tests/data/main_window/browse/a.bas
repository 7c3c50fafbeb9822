Attribute VB_Name = "ModA"
Option Explicit

Public Sub Alpha()
    MsgBox "a"
End Sub
