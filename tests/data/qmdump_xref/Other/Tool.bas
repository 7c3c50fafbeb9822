Attribute VB_Name = "Tool"
Option Explicit

Sub Main()
    Helper
End Sub

Private Sub Helper()
End Sub
