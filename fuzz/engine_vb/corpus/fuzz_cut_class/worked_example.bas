Attribute VB_Name = "Sample"
Option Explicit
Dim mlngCount As Long

' 起動時の処理
Sub Main()
    mlngCount = 0
End Sub

Private Static Function Twice(ByVal lngValue As Long) As Long
    Twice = lngValue * 2
End Function
' ファイルの終わり
