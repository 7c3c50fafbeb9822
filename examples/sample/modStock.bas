Attribute VB_Name = "modStock"
Option Explicit

' 在庫ファイルの区切り文字
Public Const STOCK_SEPARATOR = ","

' 在庫ファイルを読み込んで商品を集める
' 1 行が 1 商品：品名,数量
Public Sub LoadStock(ByVal strFile As String, colItems As Collection)
    Dim intFile As Integer
    Dim strLine As String
    Dim objItem As CItem
    If Dir$(strFile) = "" Then Exit Sub
    intFile = FreeFile
    Open strFile For Input As #intFile
    Do Until EOF(intFile)
        Line Input #intFile, strLine
        Set objItem = New CItem
        If objItem.bolParse(strLine) Then colItems.Add objItem
    Loop
    Close #intFile
End Sub

' 商品をすべて在庫ファイルに書き出す
Public Sub SaveStock(ByVal strFile As String, colItems As Collection)
    Dim intFile As Integer
    Dim objItem As CItem
    intFile = FreeFile
    Open strFile For Output As #intFile
    For Each objItem In colItems
        Print #intFile, objItem.Name & STOCK_SEPARATOR & CStr(objItem.Count)
    Next
    Close #intFile
End Sub

' 在庫の合計数
Public Function lngTotalCount(colItems As Collection) As Long
    Dim objItem As CItem
    Dim lngTotal As Long
    For Each objItem In colItems
        lngTotal = lngTotal + objItem.Count
    Next
    lngTotalCount = lngTotal
End Function
