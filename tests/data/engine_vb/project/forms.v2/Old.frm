Sub Old()
End Sub
