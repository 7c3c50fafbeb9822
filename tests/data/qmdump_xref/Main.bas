Attribute VB_Name = "Main"
Option Explicit

Sub Main()
    Dim c As CCounter
    Set c = New CCounter
    c.Add Twice(2)
    Log "count " & c.Total
    Util.Log "done"
End Sub
