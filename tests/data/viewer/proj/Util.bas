Attribute VB_Name = "Util"
Option Explicit

' ‡Œv‚ğ•Ô‚·
Public Function Add(a As Long, b As Long) As Long
    Add = a + b
End Function

Private Sub Helper()
End Sub
