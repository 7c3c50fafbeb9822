Attribute VB_Name = "Util"
Option Explicit

Public Const APP_TITLE = "Demo"
Public gCount As Long

Public Sub Log(ByVal strText As String)
    gCount = gCount + 1
    Debug.Print APP_TITLE & ": " & strText
End Sub

Public Function Twice(ByVal n As Long) As Long
    Twice = n * 2
End Function

Private Sub Unused()
    Log "never"
End Sub
