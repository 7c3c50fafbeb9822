Attribute VB_Name = "ModB"
Option Explicit
Dim mCount As Long

Public Sub Zeta()
    ' “ú–{Œê
    mCount = mCount + 1
End Sub

Private Function Beta(ByVal x As Long) As Long
    Beta = x * 2
End Function

Sub Main()
    Zeta
End Sub
